/*
 * Collects log entries through the HandleLog overloads and draws them as an ImGui window. The
 * public fields work both ways: other code may set windowRect or scrollPosition, and each drawing
 * writes back what ImGui reports. The private copies drawnRect_ and drawnScroll_ let the next
 * drawing tell an outside change from the user's own dragging or scrolling. Entries stay in logs
 * until cleared, whether or not the window is shown.
 */
#include "core/debug/GuiConsole.h"

#include <imgui.h>

namespace core {
namespace {
ImVec4 ToImGui(const GuiConsole::Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }
constexpr float kDetailButtonWidth = 50;
}  // namespace

const std::map<engine::LogType, GuiConsole::Color> GuiConsole::logTypeColors = {
    {engine::LogType::Assert, {1, 1, 1, 1}},    {engine::LogType::Error, {1, 0, 0, 1}},
    {engine::LogType::Exception, {1, 0, 0, 1}}, {engine::LogType::Log, {1, 1, 1, 1}},
    {engine::LogType::Warning, {1, 0.92f, 0.016f, 1}},
};

// ImGui derives the window's identity from the part starting at "###", so consoles with the same
// title stay separate as long as their windowId differs.
std::string GuiConsole::WindowName() const { return "Console###" + std::to_string(windowId()); }

void GuiConsole::HandleLog(std::string message, std::string stackTrace, engine::LogType type) {
    logs.push_back(Log{std::move(message), std::move(stackTrace), type, {}, {}, false});
}

void GuiConsole::HandleLog(std::string message, std::vector<std::string> detailMessages, std::string stackTrace,
                           engine::LogType type) {
    logs.push_back(Log{std::move(message), std::move(stackTrace), type, std::move(detailMessages), {}, false});
}

void GuiConsole::HandleLog(std::string message, std::vector<std::string> detailMessages,
                           std::vector<engine::LogType> detailMessagesType, std::string stackTrace, engine::LogType type) {
    logs.push_back(Log{std::move(message), std::move(stackTrace), type, std::move(detailMessages),
                       std::move(detailMessagesType), false});
}

engine::LogType GuiConsole::GetType(const std::vector<engine::LogType>& typeArray, std::size_t index) {
    return index < typeArray.size() ? typeArray[index] : engine::LogType::Log;
}

GuiConsole::Color GuiConsole::ColorOf(engine::LogType type) {
    const auto it = logTypeColors.find(type);
    return it == logTypeColors.end() ? Color{} : it->second;
}

// Reads the rectangle of the last ImGui item, so call it straight after the button or checkbox,
// before another item is submitted.
void GuiConsole::Record(const char* label) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    lastButtons_.push_back(DrawnButton{label, Rect{min.x, min.y, max.x - min.x, max.y - min.y}});
}

void GuiConsole::OnGUI() {
    // Emptied before the early return, so a hidden console reports no buttons.
    lastButtons_.clear();
    if (!show || !ImGui::GetCurrentContext()) return;
    // An empty rectangle means no size has been chosen yet: a 1920 x 1080 screen gives (20, 20,
    // 1880, 1040).
    if (windowRect.width <= 0 || windowRect.height <= 0) {
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        windowRect = Rect{margin, margin, screen.x - 2 * margin, screen.y - 2 * margin};
    }
    // The window keeps its own place (so it can be dragged) unless windowRect was changed since
    // the last drawing.
    const bool moved = windowRect.x != drawnRect_.x || windowRect.y != drawnRect_.y ||
                       windowRect.width != drawnRect_.width || windowRect.height != drawnRect_.height;
    const ImGuiCond cond = moved ? ImGuiCond_Always : ImGuiCond_Appearing;
    ImGui::SetNextWindowPos(ImVec2(windowRect.x, windowRect.y), cond);
    ImGui::SetNextWindowSize(ImVec2(windowRect.width, windowRect.height), cond);
    if (ImGui::Begin(WindowName().c_str())) {
        // Height of the row with Clear and Collapse; passed as a negative child height, it leaves
        // that much room below the list.
        const float footer = ImGui::GetFrameHeightWithSpacing();
        ImGui::BeginChild("logs", ImVec2(0, -footer));
        // Applied only after an outside change; writing the stored position on every drawing would
        // work against the user's scrolling.
        if (!(scrollPosition == drawnScroll_)) {
            ImGui::SetScrollX(scrollPosition.x);
            ImGui::SetScrollY(scrollPosition.y);
        }
        for (std::size_t i = 0; i < logs.size(); ++i) {
            Log& log = logs[i];
            // Compares with the direct neighbour in logs, so A, A, B, A is shown as A, B, A.
            if (collapse && i > 0 && log.message == logs[i - 1].message) continue;
            // The detail buttons share their labels, so the entry's index is what keeps their
            // ImGui ids apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(ColorOf(log.type)));
            if (log.detailMessages.empty()) {
                ImGui::TextUnformatted(log.message.c_str());
            } else {
                // Label and detail lines both follow this copy, so a click shows its effect from
                // the next drawing on.
                const bool wasShown = log.isShowDetail;  // as of the start of this drawing
                ImGui::TextUnformatted(log.message.c_str());
                ImGui::SameLine();
                const char* label = wasShown ? "收起" : "展开";
                if (ImGui::Button(label, ImVec2(kDetailButtonWidth, 0))) log.isShowDetail = !wasShown;
                Record(label);
                if (wasShown) {
                    for (std::size_t d = 0; d < log.detailMessages.size(); ++d) {
                        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(ColorOf(GetType(log.detailMessagesType, d))));
                        ImGui::TextUnformatted(("    " + log.detailMessages[d]).c_str());
                        ImGui::PopStyleColor();
                    }
                }
            }
            ImGui::PopStyleColor();
            ImGui::PopID();
        }
        scrollPosition = engine::Vector2{ImGui::GetScrollX(), ImGui::GetScrollY()};
        drawnScroll_ = scrollPosition;
        // Needed whatever BeginChild returned, just as End below must run even when Begin returned
        // false.
        ImGui::EndChild();
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
        const bool clear = ImGui::Button(clearLabel);
        Record(clearLabel);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", clearTooltip);
        ImGui::SameLine();
        ImGui::Checkbox(collapseLabel, &collapse);
        Record(collapseLabel);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", collapseTooltip);
        ImGui::PopStyleColor();
        if (clear) logs.clear();
    }
    // Must be read before End, while this is still the current window. Storing the result in both
    // fields makes the next drawing see a move only if other code writes windowRect in between.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    windowRect = Rect{pos.x, pos.y, size.x, size.y};
    drawnRect_ = windowRect;
    ImGui::End();
}

}  // namespace core
