/*
 * Edits the entry's text as UTF-8 bytes without splitting a character. SetText, Type and
 * DeleteBack build a new value and hand it to Apply, which limits it, stores it, updates the shown
 * text and placeholder, and only then signals, so a listener finds everything up to date.
 */
#include "platform/ui/InputField.h"

namespace engine {

namespace {

// Code points of UTF-8 text, as byte offsets of their starts.
std::size_t CutAfter(const std::string& s, int codePoints) {
    int seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "éa" cut after 1
        // gives offset 2.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == codePoints) return i;
            ++seen;
        }
    }
    return s.size();
}

bool Accepts(InputField::ContentType type, char c, bool first) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (type) {
        case InputField::ContentType::IntegerNumber: return digit || (first && c == '-');
        case InputField::ContentType::Alphanumeric: return digit || letter;
        default: return true;
    }
}

}  // namespace

std::string InputField::Limited(const std::string& value) const {
    if (characterLimit <= 0) return value;
    return value.substr(0, CutAfter(value, characterLimit));
}

void InputField::Apply(const std::string& value, bool notify) {
    const std::string next = Limited(value);
    const bool changed = next != text_;
    text_ = next;
    if (Text* t = textComponent.Get()) t->text = contentType == ContentType::Password ? std::string(text_.size(), '*') : text_;
    ShowPlaceholder();
    if (changed && notify) onValueChanged.Emit(text_);
}

void InputField::ShowPlaceholder() {
    if (Graphic* hint = placeholder.Get()) {
        if (hint->GetGameObject().ActiveSelf() != text_.empty()) hint->GetGameObject().SetActive(text_.empty());
    }
}

void InputField::SetText(const std::string& value) { Apply(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Apply(value, false); }

bool InputField::Type(const std::string& characters) {
    std::string next = text_;
    for (char c : characters) {
        // A minus passes only while the result is still empty. The test is made per byte, so
        // Alphanumeric drops every non-ASCII character.
        if (Accepts(contentType, c, next.empty())) next.push_back(c);
    }
    // A full entry cuts the new characters off again, which counts as nothing taken.
    if (Limited(next) == text_) return false;
    SetText(next);
    return true;
}

void InputField::DeleteBack() {
    if (text_.empty()) return;
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    SetText(text_.substr(0, cut));
}

}  // namespace engine
