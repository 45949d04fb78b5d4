#pragma once
// World-space text: a mesh renderer (sorting like sprites) and the text mesh it draws. The text
// is kept as given; richText says whether its tags would be read as markup.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    static void DescribeFields(FieldList<MeshRenderer>& f) {
        f.Add("sortingOrder", &MeshRenderer::sortingOrder).Add("visible", &MeshRenderer::visible)
            .Add("sortingLayerId", &MeshRenderer::sortingLayerId_);
    }
};

class TextMesh : public Behaviour {
public:
    static void DescribeFields(FieldList<TextMesh>& f) {
        f.Add("text", &TextMesh::text).Add("richText", &TextMesh::richText).Add("color", &TextMesh::color);
    }
    std::string text;
    bool richText = true;
    Color color = Color::White();
};

}  // namespace engine
