#include "model/events/Event.h"

#include <algorithm>

namespace Tarnwell::Events {

void MulticastCore::Add(const HandlerCore& h) {
    if (!h) return;
    Own(1).push_back(h);
}

void MulticastCore::Remove(const HandlerCore& h) {
    if (!h || IsEmpty()) return;
    auto it = std::find(list_->rbegin(), list_->rend(), h);
    if (it == list_->rend()) return;
    if (list_->size() == 1) {
        list_.reset();
        return;
    }
    auto at = std::distance(it, list_->rend()) - 1;
    List& list = Own(0);
    list.erase(list.begin() + at);
}

MulticastCore::List& MulticastCore::Own(std::size_t extra) {
    if (!list_) {
        list_ = std::make_shared<List>();
    } else if (list_.use_count() != 1) {
        auto copy = std::make_shared<List>();
        copy->reserve(list_->size() + extra);
        copy->assign(list_->begin(), list_->end());
        list_ = std::move(copy);
    }
    return *list_;
}

}  // namespace Tarnwell::Events
