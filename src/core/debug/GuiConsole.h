#pragma once
// The on-screen log window of the developer tools, the base of the network-message and record
// consoles (a derived console returns its own windowId).
//
// While show is set (the developer menu sets it), OnGUI draws the window "Console" with the id
// windowId() in windowRect, and the rectangle the window ends up with becomes the new windowRect
// (dragging moves it). The list shows each entry in its type's colour; with collapse, an entry
// whose message equals the previous entry's is left out. An entry with detail messages has a
// button that shows ("展开") or hides ("收起") them, each on its own line indented by four
// spaces in its own type's colour. Below the list: "Clear" empties it, "Collapse" toggles
// collapse. Main thread; draw inside an ImGui frame.

#include <map>
#include <string>
#include <vector>

#include "core/utils/Raycast2DLineRect.h"
#include "platform/engine/Component.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Math.h"
#include "platform/gui/GuiPass.h"

namespace core {

class GuiConsole : public engine::Behaviour, public gui::IOnGUI {
public:
    struct Log {
        std::string message;
        std::string stackTrace;
        engine::LogType type = engine::LogType::Log;
        std::vector<std::string> detailMessages;
        std::vector<engine::LogType> detailMessagesType;
        bool isShowDetail = false;
    };
    // RGBA, 0 to 1.
    struct Color {
        float r = 1, g = 1, b = 1, a = 1;
    };
    using Rect = Raycast2DUtils::Rect;  // x, y is the top-left corner on screen

    static constexpr int margin = 20;
    static const std::map<engine::LogType, Color> logTypeColors;
    static inline const Rect titleBarRect{0, 0, 10000, 20};  // the draggable title bar
    static constexpr const char* clearLabel = "Clear";
    static constexpr const char* clearTooltip = "Clear the contents of the console.";
    static constexpr const char* collapseLabel = "Collapse";
    static constexpr const char* collapseTooltip = "Hide repeated messages.";

    virtual int windowId() const { return 123456; }
    // The window's ImGui name: the title with the id after "###".
    std::string WindowName() const;

    void HandleLog(std::string message, std::string stackTrace, engine::LogType type);
    void HandleLog(std::string message, std::vector<std::string> detailMessages, std::string stackTrace,
                   engine::LogType type);
    void HandleLog(std::string message, std::vector<std::string> detailMessages,
                   std::vector<engine::LogType> detailMessagesType, std::string stackTrace, engine::LogType type);
    void ClearLog() { logs.clear(); }
    // The type of detail message index; Log (white) where the list has no type for it.
    static engine::LogType GetType(const std::vector<engine::LogType>& typeArray, std::size_t index);
    static Color ColorOf(engine::LogType type);

    void OnGUI() override;

    // The back-quote key; declared for derived consoles, nothing here reads it.
    char toggleKey = '`';
    std::vector<Log> logs;
    engine::Vector2 scrollPosition{};
    bool show = false;
    bool collapse = false;
    // (margin, margin, screen width - 2 margin, screen height - 2 margin) when first drawn.
    Rect windowRect{};

    // The buttons of the last drawing with their screen rectangles (tests press them).
    struct DrawnButton {
        std::string label;
        Rect rect;
    };
    const std::vector<DrawnButton>& LastButtons() const { return lastButtons_; }

private:
    void Record(const char* label);
    std::vector<DrawnButton> lastButtons_;
    Rect drawnRect_{};                // windowRect as the last drawing left it
    engine::Vector2 drawnScroll_{};   // scrollPosition as the last drawing left it
};

}  // namespace core
