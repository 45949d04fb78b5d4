#pragma once
// A single-line text entry: the typed text (cut to characterLimit code points when that is above
// 0), shown in its text component; onValueChanged follows every change, onEndEdit the end of an
// edit (the window's return key, or a driver's Submit). In the window a press on it selects it
// for the keyboard's text (EventSystem::SelectedField). Content types only restrict what Type
// accepts: IntegerNumber takes digits and a leading minus, Alphanumeric letters and digits. The
// placeholder (a graphic, as a rule a grey hint text) shows while the entry is empty.

#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, Alphanumeric, Name, Password };
    static void DescribeFields(FieldList<InputField>& f) {
        f.Inherit<Selectable>().Add("text", &InputField::text_).Add("textComponent", &InputField::textComponent)
            .Add("characterLimit", &InputField::characterLimit).Add("contentType", &InputField::contentType)
            .Add("placeholder", &InputField::placeholder);
    }
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    // Replaces the text (limited as typed text is) and raises onValueChanged when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // Appends what the content type accepts of the characters; false when nothing was taken.
    bool Type(const std::string& characters);
    // Takes away the last character (a backspace).
    void DeleteBack();
    void Submit() { onEndEdit.Emit(text_); }

protected:
    void Awake() override { ShowPlaceholder(); }

private:
    void ShowPlaceholder();
    std::string Limited(const std::string& value) const;
    void Apply(const std::string& value, bool notify);
    std::string text_;
};

}  // namespace engine
