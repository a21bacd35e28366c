/*
 * Copies the canvas into a packed 24-bit buffer and has the Windows imaging component encode it as
 * PNG. The result is false as soon as one step fails, which may leave an incomplete file behind.
 * COM must already be initialised on the calling thread.
 */
#include "png_file.h"

#include <wincodec.h>

#include <vector>

namespace {

// Releases its interface at the end of the scope. operator& hands out the raw slot for an out
// parameter without releasing what it holds, so use it only while p is null.
template <typename T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

}  // namespace

bool SavePng(const DibCanvas& canvas, const std::wstring& path) {
    const UINT width = static_cast<UINT>(canvas.width()), height = static_cast<UINT>(canvas.height());
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 3);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const COLORREF color = canvas.Pixel(static_cast<int>(x), static_cast<int>(y));
            // Rows follow each other without padding: at width 5, pixel (2, 1) starts at byte (5 +
            // 2) * 3 = 21.
            BYTE* bgr = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            bgr[0] = GetBValue(color);
            bgr[1] = GetGValue(color);
            bgr[2] = GetRValue(color);
        }
    }
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may replace format with the nearest one the encoder supports, so it is
    // compared again before raw BGR bytes are written.
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory))) &&
           SUCCEEDED(factory->CreateStream(&stream)) &&
           SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
           SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
           format == GUID_WICPixelFormat24bppBGR &&
           SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(pixels.size()), pixels.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
