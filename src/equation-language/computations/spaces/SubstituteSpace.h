#pragma once
#include <string>

#include "CompSubSpace.h"
#include "HiddenUnitMap.h"

namespace Tarnwell::Lang::Computations::Spaces {

// A space whose hidden units stand for substituted units: a hidden unit found under a unit's
// encoded name carries the tag its inputs agree on. In initial mode the tags are watched on the
// inputs of the hidden unit's initial unit.
class SubstituteSpace : public CompSubSpace {
public:
    class HiddenUnit;

    SubstituteSpace(CompSpace& parent, CompSpace& owner, std::string name, bool initial);

    bool IsInitial() const { return initial_; }
    bool IsSubstituteSpace() const override { return true; }
    CompUnitMap& Units() override { return units_; }
    CompUnitMap& HiddenUnits() override { return hiddenUnits_; }
    std::string Name() const override { return name_; }
    NameTable& HiddenTable() { return hiddenTable_; }

    // Whether input takes part in unit's tag: true when their bases differ, the base of an
    // initial unit being the unit it is the initial of.
    virtual bool FilterInput(const CompUnit& input, const CompUnit& unit) const;

    // The hidden name under which a substitute space holds the unit standing for unit.
    static std::string EncodeName(const CompUnit& unit);

private:
    // Resolve gives the existing hidden unit or a new one; Allocate refuses a taken name.
    class HiddenUnitMap final : public CompUnitMap {
    public:
        explicit HiddenUnitMap(SubstituteSpace& space) : space_(&space) {}
        std::int32_t Count() const override { return space_->hiddenTable_.Count(); }
        CompUnit* Item(const std::string& name) const override { return space_->hiddenTable_.Find(name); }
        bool Contains(const std::string& name) const override { return space_->hiddenTable_.Contains(name); }
        CompUnit* Resolve(const std::string& name) override;
        CompUnit* Allocate(const std::string& name) override;
        CompUnitEnumeratorPtr GetSubEnumerator() const override { return space_->hiddenTable_.GetEnumerator(); }
        CompUnitEnumeratorPtr GetEnumerator() const override { return space_->hiddenTable_.GetEnumerator(); }
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        SubstituteSpace* space_;
    };

    std::string name_;
    bool initial_;
    NameTable hiddenTable_;
    OwnerUnitMap units_{*this, hiddenTable_};
    HiddenUnitMap hiddenUnits_{*this};
};

class SubstituteSpace::HiddenUnit : public TableUnit {
public:
    HiddenUnit(SubstituteSpace& space, std::string name);

    void OnCreated() override;
    void OnInputAdded(CompUnit& input) override;
    void OnInputRemoved(CompUnit& input) override;
    // The tag that every filtered input with a tag agrees on; none when two disagree.
    CompTagPtr GetTag(const void* key) const override;

private:
    SubstituteSpace* home_;
    // Passes a watched input's tag change on as this unit's own.
    CompUnitTagger relay_;
    CompUnitLinker linkAdded_;
    CompUnitLinker linkRemoved_;
};

}  // namespace Tarnwell::Lang::Computations::Spaces
