#pragma once
#include <QSplitter>
#include <utility>

namespace Tarnwell::UI::Projects {

// The work area: the documents on the left, the side column of the editors on the right. When
// the window narrows, the side column gives up width first, down to its minimum, and only then
// the documents; when it widens again, the side column takes back what it gave, and the
// documents take the rest. A drag of the handle sets both widths anew.
class SideColumnSplitter final : public QSplitter {
public:
    explicit SideColumnSplitter(QWidget* parent = nullptr);

    // The widths the two sides keep while the window is wide enough for both.
    void SetWantedWidths(int documents, int side);
    int WantedDocumentsWidth() const { return documentsWanted_; }
    int WantedSideWidth() const { return sideWanted_; }

    // The widths of the documents and of the side column in a work area of the given width, for
    // a side column of the given least width.
    static std::pair<int, int> Split(int total, int documentsWanted, int sideWanted, int sideLeast);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Another editor in the side column may be narrower or wider at least.
    bool event(QEvent* event) override;

private:
    void Apply();

    int documentsWanted_ = 800, sideWanted_ = 470;
    bool applying_ = false;
};

}  // namespace Tarnwell::UI::Projects
