/*
 * Copies a canvas pixel by pixel into a 32-bit buffer and has the Windows imaging component encode
 * it as PNG. The objects build on each other: the factory makes the stream and the encoder, the
 * encoder writes to the stream, and the frame takes the pixels. The first step that fails ends the
 * function with false and a text naming the step.
 */
#include "support/png_file.h"

#include <initguid.h>  // the imaging GUIDs are defined here: no import library needed
#include <wincodec.h>

#include <vector>

namespace {

// Releases a COM interface at the end of the scope.
template <typename Interface>
struct ComPtr {
    Interface* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    // Hands out the bare pointer for a call that fills it. Use it only while the pointer is null:
    // an interface already held would be overwritten without a Release.
    Interface** operator&() { return &p; }
    Interface* operator->() const { return p; }
};

// The code is printed as eight hex digits, for example "CreateStream failed (0x80070005)".
std::wstring Failed(const wchar_t* step, HRESULT result) {
    wchar_t code[16] = {};
    swprintf(code, 16, L"%08lX", static_cast<unsigned long>(result));
    return std::wstring(step) + L" failed (0x" + code + L")";
}

}  // namespace

bool WritePngFile(const DibCanvas& canvas, const std::wstring& path, std::wstring& error) {
    // A failure here does not stop the function: the thread may already use COM in another mode.
    // Only a successful call, S_FALSE included, must be balanced by CoUninitialize. `uninit` is
    // declared before the interface pointers, so it is destroyed after they have released theirs.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct Uninit {
        bool active;
        ~Uninit() {
            if (active) CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};

    const UINT width = static_cast<UINT>(canvas.width()), height = static_cast<UINT>(canvas.height());
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const COLORREF color = canvas.Pixel(static_cast<int>(x), static_cast<int>(y));
            // Rows follow each other without padding: at width 100, the pixel x = 5, y = 2 starts
            // at byte (2 * 100 + 5) * 4 = 820.
            BYTE* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The bytes go in as blue, green, red, alpha, to match the BGRA format set below. A
            // COLORREF carries no alpha, so each pixel is made opaque.
            pixel[0] = GetBValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetRValue(color);
            pixel[3] = 0xFF;
        }
    }

    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory));
    if (FAILED(result)) return error = Failed(L"the imaging factory", result), false;
    if (FAILED(result = factory->CreateStream(&stream))) return error = Failed(L"CreateStream", result), false;
    if (FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
        return error = Failed((L"opening " + path).c_str(), result), false;
    if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)))
        return error = Failed(L"the PNG encoder", result), false;
    if (FAILED(result = encoder->Initialize(stream.p, WICBitmapEncoderNoCache)))
        return error = Failed(L"Initialize", result), false;
    if (FAILED(result = encoder->CreateNewFrame(&frame, nullptr))) return error = Failed(L"CreateNewFrame", result), false;
    if (FAILED(result = frame->Initialize(nullptr))) return error = Failed(L"the frame", result), false;
    if (FAILED(result = frame->SetSize(width, height))) return error = Failed(L"SetSize", result), false;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may succeed and still put another format into `format`; the comparison that
    // follows keeps the buffer from being read in the wrong layout.
    if (FAILED(result = frame->SetPixelFormat(&format))) return error = Failed(L"SetPixelFormat", result), false;
    if (format != GUID_WICPixelFormat32bppBGRA) return error = L"the PNG encoder wants another pixel format", false;
    if (FAILED(result = frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())))
        return error = Failed(L"WritePixels", result), false;
    // The frame must be committed before the encoder, whose Commit completes the file.
    if (FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit()))
        return error = Failed(L"Commit", result), false;
    return true;
}
