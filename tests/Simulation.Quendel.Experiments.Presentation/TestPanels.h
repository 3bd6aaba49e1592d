/*
 * Stands in for the user interface in tests: a dispatcher that queues actions, a panel that stores
 * what it is given, and functions that turn panel content into strings. Code under test posts its
 * updates to the dispatcher; nothing reaches the panel through it until the test calls RunAll,
 * after which Describe and BoxTexts can read the panel's content. Only the dispatcher's queue is
 * guarded by a lock, so the panel should be read once the actions have run.
 */
#pragma once
#include <QImage>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PanelContent.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation::Testing {

// Keeps posted actions until the test runs them, as the user interface thread would later.
class RecordingDispatcher final : public IUiDispatcher {
public:
    void Post(std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    std::size_t Pending() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }
    void RunAll() {
        std::vector<std::function<void()>> actions;
        {
            // The queue is swapped out under the lock and run after it is released. An action that
            // posts again would otherwise deadlock on the mutex; what it posts waits for the next
            // RunAll.
            std::lock_guard lock(mutex_);
            actions.swap(actions_);
        }
        for (auto& a : actions) a();
    }

private:
    // Mutable so that the const Pending can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
};

// Keeps the last content it was given.
class RecordingPanel final : public IResultPanel {
public:
    void ReplaceChildren(const PanelContent& content) override {
        Content = content;
        ++Replaced;
    }
    PanelContent Content;
    // Counts the replacements, so a test can tell a second update with equal content from none.
    int Replaced = 0;
};

inline std::string N(std::int64_t x) { return Tarnwell::NumberText::ToString(x); }

// Left, top, right, bottom, each cut to a whole number: a top of 20 and a bottom of 10 give "0 20
// 0 10", and 10.9 would show as 10.
inline std::string Margins(const Thickness& m) {
    return N(static_cast<std::int64_t>(m.Left)) + " " + N(static_cast<std::int64_t>(m.Top)) + " " + N(static_cast<std::int64_t>(m.Right)) +
           " " + N(static_cast<std::int64_t>(m.Bottom));
}

// A readable line per control: "text|weight|alignment", "image|width x height|decoded w x h",
// "box|width x height|margins" (the text itself is compared apart) or
// "grid|name|width|margins|label=value;...".
inline std::vector<std::string> Describe(const PanelContent& content) {
    std::vector<std::string> out;
    for (const PanelControl& c : content.Controls) {
        if (const auto* t = std::get_if<TextBlock>(&c)) {
            // Only centred text gets a third part; any other alignment adds nothing.
            out.push_back(t->Text + "|" + N(t->FontWeight) + (t->Alignment == HorizontalAlignment::Center ? "|center" : ""));
        } else if (const auto* b = std::get_if<TextBox>(&c)) {
            out.push_back("box|" + N(b->Width) + "x" + N(b->Height) + "|" + Margins(b->Margin));
        } else if (const auto* g = std::get_if<StatsGrid>(&c)) {
            std::string rows;
            for (const auto& [label, value] : g->Rows) rows += label + "=" + value + ";";
            out.push_back("grid|" + g->Name + "|" + N(g->Width) + "|" + Margins(g->Margin) + "|" + rows);
        } else {
            // The remaining case must be an image: std::get throws if the variant holds anything
            // else, such as a newly added control type.
            const auto& i = std::get<ImageBlock>(c);
            QImage decoded;
            // Without an image, or with bytes that are no PNG, the decoded size stays 0x0, which
            // shows up in the line next to the asked size.
            if (i.Image) decoded = QImage::fromData(i.Image->Bytes.data(), static_cast<int>(i.Image->Bytes.size()), "PNG");
            out.push_back("image|" + N(i.Width) + "x" + N(i.Height) + "|" + N(decoded.width()) + "x" +
                          N(decoded.height()));
        }
    }
    return out;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Testing

namespace Simulation::Quendel::Experiments::Presentation::Testing {

// The texts of the text boxes of a content, in order.
inline std::vector<std::string> BoxTexts(const PanelContent& content) {
    std::vector<std::string> out;
    for (const PanelControl& c : content.Controls)
        if (const auto* b = std::get_if<TextBox>(&c)) out.push_back(b->Text);
    return out;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Testing
