/*
 * Turns a message's fields into ImGui widgets by visiting them. DrawMessageFields hands an
 * Inspector to the message, whose VisitFields calls the Visit overload for each field's type; the
 * widgets write through the references, so an edit changes the message at once. Records lead back
 * into DrawMessageFields, which makes the drawing recursive, with the same options passed down.
 * Everything is redrawn on each call, and the Inspector keeps only the options.
 */
#include "net/debug/ProtocolInspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

namespace net {
namespace {

// Limits what an edit can request, not what is shown: a longer array keeps its size until its
// count box is changed.
constexpr int kMaxEditableCount = 4096;  // the count box of arrays stops here

class Inspector final : public FieldVisitor {
 public:
  explicit Inspector(const InspectorOptions& options) : options_(options) {}

  void Visit(const FieldInfo& f, uint8_t& v) override { Scalar(f, ImGuiDataType_U8, &v); }
  void Visit(const FieldInfo& f, bool& v) override { ImGui::Checkbox(Label(f).c_str(), &v); }
  void Visit(const FieldInfo& f, int16_t& v) override { Scalar(f, ImGuiDataType_S16, &v); }
  void Visit(const FieldInfo& f, int32_t& v) override { Scalar(f, ImGuiDataType_S32, &v); }
  void Visit(const FieldInfo& f, int64_t& v) override { Scalar(f, ImGuiDataType_S64, &v); }

  void Visit(const FieldInfo& f, String& v) override {
    ImGui::PushID(f.name.data(), f.name.data() + f.name.size());
    // Present returns the state after a click, so a string switched off in this frame is not
    // dereferenced.
    if (Present(v)) {
      ImGui::SameLine();
      TextInput(Label(f), *v, f.masked);
    } else {
      ImGui::SameLine();
      ImGui::TextDisabled("%s (absent)", Label(f).c_str());
    }
    ImGui::PopID();
  }

  void Visit(const FieldInfo& f, ByteArray& v) override {
    Array(f, v, [](std::size_t i, uint8_t& e) {
      // The element widgets have empty labels, so the index is what gives each one a distinct
      // ImGui id.
      ImGui::PushID(static_cast<int>(i));
      ImGui::InputScalar("", ImGuiDataType_U8, &e);
      ImGui::PopID();
    });
  }
  void Visit(const FieldInfo& f, IntArray& v) override {
    Array(f, v, [](std::size_t i, int32_t& e) {
      ImGui::PushID(static_cast<int>(i));
      ImGui::InputScalar("", ImGuiDataType_S32, &e);
      ImGui::PopID();
    });
  }
  void Visit(const FieldInfo& f, StringArray& v) override {
    Array(f, v, [masked = f.masked](std::size_t i, String& e) {
      ImGui::PushID(static_cast<int>(i));
      const bool present = Present(e);
      ImGui::SameLine();
      if (present) {
        TextInput("", *e, masked);
      } else {
        ImGui::TextDisabled("(absent)");
      }
      ImGui::PopID();
    });
  }

  void Visit(const FieldInfo& f, RecordSlot& record) override {
    ImGui::PushID(f.name.data(), f.name.data() + f.name.size());
    if (!record.Get()) {
      ImGui::TextDisabled("%s (null)", Label(f).c_str());
      ImGui::SameLine();
      // A record created here shows its fields from the next draw on, since this pass has already
      // taken the null branch.
      if (ImGui::SmallButton("create")) record.Create();
    } else if (Node(Label(f))) {
      // After a reset there is no record left to draw, so the fields are skipped for this frame;
      // the open node still needs its TreePop.
      if (ImGui::SmallButton("set null")) {
        record.Reset();
      } else {
        DrawMessageFields(*record.Get(), options_);
      }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }

  void Visit(const FieldInfo& f, RecordArraySlot& records) override {
    ImGui::PushID(f.name.data(), f.name.data() + f.name.size());
    const std::string label = Label(f) + " [" + std::to_string(records.Size()) + "]";
    if (Node(label)) {
      bool present = records.Present();
      if (ImGui::Checkbox("present", &present)) {
        if (present) {
          // Resizing to 0 is what makes an absent array present but empty, whereas Reset brings
          // back the absent form.
          records.Resize(0);
        } else {
          records.Reset();
        }
      }
      if (records.Present()) {
        int count = static_cast<int>(records.Size());
        // Clamped before the cast, because a negative count would become a huge size_t: -1 gives 0
        // and 10000 gives 4096. The loop below reads Size again, so it follows the new length in
        // the same frame.
        if (ImGui::InputInt("count", &count)) records.Resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxEditableCount)));
        for (std::size_t i = 0; i < records.Size(); ++i) {
          ImGui::PushID(static_cast<int>(i));
          if (Node(IndexLabel(i))) {
            DrawMessageFields(*records.At(i), options_);
            ImGui::TreePop();
          }
          ImGui::PopID();
        }
      }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }

 private:
  static std::string Label(const FieldInfo& f) {
    return std::string(f.name) + " (" + std::string(f.typeName) + ")";
  }

  // "[i]"; appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string&&.
  static std::string IndexLabel(std::size_t i) {
    std::string label = "[";
    label += std::to_string(i);
    label += ']';
    return label;
  }

  static void TextInput(const std::string& label, std::string& text, bool masked) {
    ImGui::InputText(label.c_str(), &text, masked ? ImGuiInputTextFlags_Password : 0);
  }

  static void Scalar(const FieldInfo& f, ImGuiDataType type, void* value) {
    ImGui::InputScalar(Label(f).c_str(), type, value);
  }

  // The "present" box of a value with an absent form.
  template <class Optional>
  static bool Present(Optional& v) {
    bool present = v.has_value();
    // The "##" prefix hides the label but keeps it in the id. Callers push the field name or
    // element index first, which keeps these identical boxes apart.
    if (ImGui::Checkbox("##present", &present)) {
      if (present) {
        // Engages an empty value; whatever the field held before it was switched off is not
        // restored.
        v.emplace();
      } else {
        v.reset();
      }
    }
    return v.has_value();
  }

  bool Node(const std::string& label) {
    // Applied on every draw, so with openAll set a node that the user closes opens again on the
    // next frame.
    if (options_.openAll) ImGui::SetNextItemOpen(true);
    return ImGui::TreeNode(label.c_str());
  }

  // Shared frame for the optional vectors: tree node, present box, count box, then draw for each
  // element. Added elements are value-initialized, so numbers start at 0 and strings start absent.
  template <class Optional, class DrawElement>
  void Array(const FieldInfo& f, Optional& v, DrawElement draw) {
    ImGui::PushID(f.name.data(), f.name.data() + f.name.size());
    const std::string label = Label(f) + " [" + std::to_string(v ? v->size() : 0) + "]";
    if (Node(label)) {
      Present(v);
      if (v) {
        int count = static_cast<int>(v->size());
        if (ImGui::InputInt("count", &count)) v->resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxEditableCount)));
        // A masked array shows its length, which stays editable, but none of its elements.
        if (f.masked) {
          ImGui::TextDisabled("(masked)");
        } else {
          for (std::size_t i = 0; i < v->size(); ++i) draw(i, (*v)[i]);
        }
      }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }

  InspectorOptions options_;
};

}  // namespace

void DrawMessageFields(BaseProtocol& message, const InspectorOptions& options) {
  Inspector inspector(options);
  // Field names can repeat between messages and nested records, so the object's address separates
  // their widget ids.
  ImGui::PushID(&message);
  message.VisitFields(inspector);
  ImGui::PopID();
}

}  // namespace net
