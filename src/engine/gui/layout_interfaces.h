#pragma once
// What layout groups and fitters ask of the objects they arrange, and what they are.
// A size value below 0 means "not set".

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called children first before the sizes of an axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Among an object's elements the highest priority with a set value wins.
    virtual int layoutPriority() const = 0;
};

// Sets rectangles: parents first, the horizontal axis before the vertical one.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own rectangle (runs before the other controllers on its object).
class ILayoutSelfController : public ILayoutController {};

// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
