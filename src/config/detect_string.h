#pragma once
// Detect strings of lister and content plugins: Total Commander's condition language (EXT="ZIP",
// SIZE>0, '|' for or, '&' for and, '!' for not, parentheses, double-quoted literals).
// Nothing here evaluates a condition or checks its syntax: these functions only split the text at
// its top level, recognise EXT="x" alternatives and write such lists back. All are pure and safe on
// any input (unbalanced quotes and parentheses included).

#include <string>
#include <vector>

// A detect string split into its top-level alternatives.
struct DetectModel {
    // True when the string has no '&' at its top level, so that it is a list of alternatives.
    // With a top-level '&' the whole (trimmed) string is the one and only other term.
    bool simple = true;
    // Values of the EXT="x" alternatives, in order of first appearance, unique compared
    // case-insensitively; of equal values the first one's letter case stays.
    std::vector<std::wstring> extensions;
    // Every other non-empty alternative, trimmed, in order, duplicates kept.
    std::vector<std::wstring> otherTerms;
};

// Letters and digits as Windows classifies them (non-ASCII letters and digits included).
bool IsAlphanumericChar(wchar_t c);
// A character that may appear in an unquoted extension: alphanumeric or one of + - _ ~.
bool IsExtensionChar(wchar_t c);

// The top-level alternatives (outside double quotes and parentheses), each trimmed, empty ones
// included: "" gives one empty term. Sets hasAnd when a top-level '&' is met; never clears it.
std::vector<std::wstring> SplitDetectAlternatives(const std::wstring& text, bool& hasAnd);

// True when the whole term is one EXT term (EXT="ZIP", ext = "7z", EXT=zip); value receives its
// trimmed value, which is non-empty and made of extension characters only.
bool ParseExtTerm(const std::wstring& term, std::wstring& value);

// "(" + term + ")" when the term holds a '&' at its top level, else the term unchanged.
std::wstring ParenthesizeIfAnd(const std::wstring& term);

DetectModel ParseDetectString(const std::wstring& text);

// The terms joined with " | "; an empty leading term adds no separator.
std::wstring JoinDetectTerms(const std::vector<std::wstring>& terms);

// EXT="x" for each extension (written as given), then each other term (parenthesized when it holds a
// top-level '&'), joined with " | ". Nothing at all gives "".
std::wstring BuildDetectString(const std::vector<std::wstring>& extensions,
                               const std::vector<std::wstring>& otherTerms);

// The extensions that EXT terms anywhere in the text name without a negation ('!' before the term
// or before an enclosing parenthesis), unique case-insensitively, in order of first appearance, as
// written. Quoted values are taken whole; unquoted ones stop at the first non-extension character.
std::vector<std::wstring> ExtensionsInDetectString(const std::wstring& text);
