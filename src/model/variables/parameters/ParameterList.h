/*
 * Adds the changing operations and a moved event to the unsorted collection. Insertions and
 * removals are reported by the core's hooks, moves by OnParameterMoved.
 */
#pragma once
#include <string>

#include "model/variables/parameters/ParameterCollection.h"

namespace Tarnwell::Names::Parameters {

// An ordered parameter list with its changing operations.
class ParameterList : public ParameterCollection, public virtual IParameterList {
public:
    virtual int Add(IParameterPtr parameter);
    void Insert(int index, IParameterPtr parameter) override;
    void Move(int oldIndex, int newIndex) override;
    void RemoveAt(int index) override;
    virtual void Clear();

    void AddParameterMoved(const IndexedParameterMoveHandler& h) override { moved_ += h; }
    void RemoveParameterMoved(const IndexedParameterMoveHandler& h) override { moved_ -= h; }

protected:
    // Runs once the parameter already stands at newIndex. An override that does not call this
    // version keeps the moved handlers from being notified.
    virtual void OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex);
    virtual std::unique_ptr<IndexedParameterMoveArgs> GetParameterMoveArgs(const IParameterPtr& parameter,
                                                                           int oldIndex, int newIndex);

private:
    Events::Multicast<IndexedParameterMoveArgs> moved_;
};

}  // namespace Tarnwell::Names::Parameters
