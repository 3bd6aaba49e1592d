/*
 * Holds typed, fixed-length sequences of shared simulation objects behind an untyped interface.
 * The template stores the elements and answers Count and ObjectAt, and the base's Equals uses just
 * these two to compare collections whatever their element type. The final classes only give each
 * element type its own collection class, which that comparison checks.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "equation-language/generators/runtime/SimulationObject.h"
#include "platform/ArgumentException.h"

namespace Tarnwell::Lang::Simulations {

// The fixed sequence of objects given at construction; an element may be null.
class SimulationObjectCollection {
public:
    virtual ~SimulationObjectCollection() = default;
    virtual std::int32_t Count() const = 0;
    virtual const SimulationObject* ObjectAt(std::int32_t index) const = 0;

    // Exactly the same collection class and pairwise equal elements, in order.
    bool Equals(const SimulationObjectCollection* other) const;
};

template <class T>
class SimulationCollectionOf : public SimulationObjectCollection {
public:
    using Element = std::shared_ptr<const T>;

    explicit SimulationCollectionOf(std::vector<Element> items) : items_(std::move(items)) {}

    std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
    // Goes through operator[], so a bad index throws here too; a null element yields a null
    // pointer, and the raw pointer does not keep the object alive.
    const SimulationObject* ObjectAt(std::int32_t index) const override { return (*this)[index].get(); }
    const Element& operator[](std::int32_t index) const {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
            throw ArgumentException("The index is outside the collection.");
        return items_[static_cast<std::size_t>(index)];
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void CopyTo(std::span<Element> target, std::int32_t start) const {
        // Start is tested against the size before the subtraction, which would otherwise wrap
        // around. With a target of 5 and start 3, two elements fit and three throw; an empty
        // collection may start at 5.
        if (start < 0 || static_cast<std::size_t>(start) > target.size() ||
            target.size() - static_cast<std::size_t>(start) < items_.size())
            throw ArgumentException("The target array is too small.");
        // Copies the shared pointers, so target and collection share the objects.
        std::copy(items_.begin(), items_.end(), target.begin() + start);
    }

private:
    std::vector<Element> items_;
};

// As the class takes part in Equals, an empty collection of constants does not equal an empty
// collection of variables.
class SimulationConstantCollection final : public SimulationCollectionOf<SimulationConstant> {
    using SimulationCollectionOf::SimulationCollectionOf;
};
class SimulationVariableCollection final : public SimulationCollectionOf<SimulationVariable> {
    using SimulationCollectionOf::SimulationCollectionOf;
};
class SimulationTableCollection final : public SimulationCollectionOf<SimulationTable> {
    using SimulationCollectionOf::SimulationCollectionOf;
};
class SimulationFunctionCollection final : public SimulationCollectionOf<SimulationFunction> {
    using SimulationCollectionOf::SimulationCollectionOf;
};
class SimulationParameterCollection final : public SimulationCollectionOf<SimulationParameter> {
    using SimulationCollectionOf::SimulationCollectionOf;
};

}  // namespace Tarnwell::Lang::Simulations
