/*
 * Reduces text to a matching form, one code point at a time. FoldForMatching decodes the UTF-16
 * source, asks the calling thread's Folder for each code point's folded units and records where
 * each came from; the other two functions are built on it. Folder computes a fold with ICU once
 * and then answers from its cache. A code point can fold to no unit, one or several, so folded
 * positions must go through from to reach the source.
 */
#include "core/text/TextFold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <memory>
#include <unordered_map>

namespace core {
namespace {

// The checker is a C handle of ICU, which has to be released with uspoof_close, not delete.
struct SpoofCloser {
    void operator()(USpoofChecker* c) const { uspoof_close(c); }
};

class Folder {
public:
    Folder() {
        UErrorCode status = U_ZERO_ERROR;
        fold_ = icu::Normalizer2::getNFKCCasefoldInstance(status);
        decompose_ = icu::Normalizer2::getNFDInstance(status);
        spoof_.reset(uspoof_open(&status));
        // ICU calls do nothing once status holds a failure, so one test covers all three. They are
        // kept or dropped together; without them Fold still removes marks and ignorable
        // characters.
        if (U_FAILURE(status)) fold_ = nullptr, decompose_ = nullptr, spoof_.reset();
    }

    // The reference holds until the next call, which may clear the cache, so use it up before
    // asking for another code point.
    const std::u16string& Of(UChar32 cp) {
        const auto hit = cache_.find(cp);
        if (hit != cache_.end()) return hit->second;
        // Bounds the memory that varied input can take; lost entries are simply computed again.
        if (cache_.size() > 1 << 16) cache_.clear();
        return cache_.emplace(cp, Fold(cp)).first->second;
    }

private:
    std::u16string Fold(UChar32 cp) const {
        icu::UnicodeString s(cp);
        if (fold_ && decompose_ && spoof_) {
            UErrorCode status = U_ZERO_ERROR;
            s = fold_->normalize(s, status);
            // The case fold already removes ignorable characters such as the soft hyphen, which
            // leaves nothing to map.
            if (!s.isEmpty()) {
                UChar skeleton[64];
                const int32_t n = uspoof_getSkeleton(spoof_.get(), 0, s.getBuffer(), s.length(), skeleton, 64, &status);
                if (U_SUCCESS(status) && n <= 64) s = icu::UnicodeString(skeleton, n);
                // A failed skeleton keeps the folded form. Without this reset its error would make
                // the next calls do nothing and trigger the fallback below.
                status = U_ZERO_ERROR;
                // The skeleton may contain capitals, so it is folded again. Decomposing comes last
                // because the fold composes: "é" becomes "e" plus an accent, and the loop below
                // drops the accent.
                s = decompose_->normalize(fold_->normalize(s, status), status);
            }
            if (U_FAILURE(status)) s = icu::UnicodeString(cp);
        }
        std::u16string out;
        for (int32_t i = 0; i < s.length();) {
            const UChar32 c = s.char32At(i);
            i += U16_LENGTH(c);
            const int8_t type = u_charType(c);
            if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) continue;
            if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
            if (U_IS_BMP(c)) {
                out.push_back(static_cast<char16_t>(c));
            } else {
                out.push_back(static_cast<char16_t>(U16_LEAD(c)));
                out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            }
        }
        return out;
    }

    // Both normalizers are shared instances owned by ICU and must not be deleted.
    const icu::Normalizer2* fold_ = nullptr;
    const icu::Normalizer2* decompose_ = nullptr;
    std::unique_ptr<USpoofChecker, SpoofCloser> spoof_;
    std::unordered_map<UChar32, std::u16string> cache_;
};

Folder& ThreadFolder() {
    // The cache has no lock, so each thread gets its own Folder.
    thread_local Folder folder;
    return folder;
}

}  // namespace

FoldedText FoldForMatching(std::u16string_view source) {
    FoldedText out;
    out.units.reserve(source.size());
    out.from.reserve(source.size());
    Folder& folder = ThreadFolder();
    for (std::size_t i = 0; i < source.size();) {
        // Taken before i moves, so the units of a surrogate pair point at its first half. For "aß"
        // units is "ass" and from is {0, 1, 1}.
        const std::size_t at = i;
        UChar32 cp = source[i++];
        if (U16_IS_LEAD(cp) && i < source.size() && U16_IS_TRAIL(source[i])) cp = U16_GET_SUPPLEMENTARY(cp, source[i++]);
        for (const char16_t unit : folder.Of(cp)) {
            out.units.push_back(unit);
            out.from.push_back(at);
        }
    }
    return out;
}

std::u16string FoldedUnits(std::u16string_view source) { return FoldForMatching(source).units; }

std::string FoldedUtf8(std::string_view source) {
    const icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(source.data(), static_cast<int32_t>(source.size())));
    // The view points into s, which therefore has to outlive this call.
    const std::u16string folded = FoldedUnits(std::u16string_view(s.getBuffer(), static_cast<std::size_t>(s.length())));
    std::string out;
    icu::UnicodeString(folded.data(), static_cast<int32_t>(folded.size())).toUTF8String(out);
    return out;
}

}  // namespace core
