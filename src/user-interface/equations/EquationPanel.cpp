/*
 * Edits the expression of one variable model as text and shows what is wrong with it. A model
 * change hands over in two steps: the handlers come off the old model, then go onto the new one
 * and the views are refilled. From then on model events refresh the box, the parameter list and
 * the problem text, while typing flows the other way as a draft and a modified flag, and reaches
 * the model only on apply. The text last loaded or typed is kept to tell a user's edit from a
 * load. Problem checks raised by events are queued and merged, so the display follows once the
 * current event is done.
 */
#include "user-interface/equations/EquationPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMetaObject>
#include <QVBoxLayout>

#include "diagram-nodes/model/VariableProblems.h"
#include "model/variables/facets/PhantomVariable.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/parameters/IParameterCollection.h"
#include "user-interface/UiGuard.h"
#include "user-interface/equations/DiscriminantPanel.h"
#include "user-interface/equations/Lexemes.h"
#include "user-interface/equations/NumericalPad.h"

namespace Tarnwell::UI::Equations {

using Names::Variables::VariableModelEvent;
using namespace Names::Parameters;

namespace {
QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }
}  // namespace

ArgumentView::ArgumentView(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(Tr("ArgumentView", "Parameters: "), this);
    stack->addWidget(label);
    panel_ = new LexemePanel(this);
    stack->addWidget(panel_);
}

AssistantPanel::AssistantPanel(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(Tr("AssistantPanel", "Language Constructs: "), this);
    stack->addWidget(label);
    panel_ = new LexemePanel(this);
    panel_->SetInfoBlockVisible(true);
    // Filled once here, since the constructs do not depend on the selected variable.
    panel_->Lexemes().AddRange(Lexemes::BuiltIns());
    stack->addWidget(panel_, 1);
}

// Builds the widgets, wires them to the box, then creates the model handlers. The handlers are
// only stored here; OnVariableModelChanged attaches them and OnVariableModelChanging takes the
// same objects off again.
EquationPanel::EquationPanel(QWidget* parent) : ModelPanel(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    discriminant_ = new DiscriminantPanel(this);
    stack->addWidget(discriminant_, 0, Qt::AlignLeft | Qt::AlignTop);
    label_ = new QLabel(QStringLiteral("{Name} = ..."), this);
    // Plain text, because a label otherwise guesses at rich text and could swallow characters such
    // as < in a name.
    label_->setTextFormat(Qt::PlainText);
    stack->addWidget(label_, 0, Qt::AlignTop);
    box_ = new QPlainTextEdit(this);
    box_->setMinimumHeight(75);
    box_->setMaximumHeight(200);
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The Tab key moves on to the next control, so it cannot put a tab character into the
    // expression.
    box_->setTabChangesFocus(true);
    // Of the height the column has to spare, the list of constructs below takes two parts and
    // the box one, up to its maximum.
    stack->addWidget(box_, 1);
    problems_ = new QLabel(this);
    problems_->setTextFormat(Qt::PlainText);
    problems_->setWordWrap(true);
    problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems_->setStyleSheet(QStringLiteral("color: #c00000;"));
    problems_->hide();
    stack->addWidget(problems_);
    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 8, 0, 8);
    arguments_ = new ArgumentView(this);
    middle->addWidget(arguments_, 0, Qt::AlignLeft);
    middle->addSpacing(8);
    auto* padStack = new QVBoxLayout();
    pad_ = new NumericalPad(this);
    padStack->addWidget(pad_);
    padStack->addStretch(1);
    middle->addLayout(padStack, 1);
    stack->addLayout(middle);
    assistant_ = new AssistantPanel(this);
    stack->addWidget(assistant_, 2);
    setTabOrder(discriminant_, box_);

    // Fires for text set by code as well as for typing; BoxTextChanged tells the two apart by
    // kept_.
    connect(box_, &QPlainTextEdit::textChanged, this,
            [this] { Utils::Guarded("EquationPanel.TextChanged", [&] { BoxTextChanged(); }); });
    pad_->LexemePress() += LexemeEventHandler([this](LexemeEventArgs& e) { Insert(e.Item); });
    pad_->BackSpacePress() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { BackSpace(); });
    arguments_->Panel().SelectedLexemeApplied() +=
        Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Insert(arguments_->Panel().SelectedLexeme()); });
    assistant_->Panel().SelectedLexemeApplied() +=
        Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Insert(assistant_->Panel().SelectedLexeme()); });
    assistant_->Panel().SelectedLexemeEscaped() +=
        Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { box_->setFocus(); });

    // A new expression in the model replaces whatever the box holds, so the modified flag is
    // cleared with it.
    expressionChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncEquationBox();
        SetModified(false);
        SyncProblems();
    });
    problemChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { SyncProblems(); });
    // The projector subscriptions belong to the previous variable and have to be made again for
    // the new one.
    variableChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        FollowVariable();
        SyncProblems();
    });
    // An index equal to the count appends: with 3 entries, 3 is accepted and 4 rebuilds the whole
    // list from the model.
    parameterAdded_ = IndexedParameterEventHandler([this](IndexedParameterEventArgs& e) {
        auto& list = arguments_->Panel().Lexemes();
        if (!e.Parameter || e.Index < 0 || e.Index > list.Count()) return SyncArgView();
        list.Insert(e.Index, ToLexeme(*e.Parameter));
    });
    parameterRemoved_ = IndexedParameterEventHandler([this](IndexedParameterEventArgs& e) {
        auto& list = arguments_->Panel().Lexemes();
        if (e.Index < 0 || e.Index >= list.Count()) return SyncArgView();
        list.RemoveAt(e.Index);
    });
    parameterRenamed_ = IndexedParameterRenameHandler([this](IndexedParameterRenameArgs& e) {
        auto& list = arguments_->Panel().Lexemes();
        // A report that does not fit the list (it missed a change) rebuilds it.
        if (e.OldIndex < 0 || e.OldIndex >= list.Count() || e.NewIndex < 0 || e.NewIndex >= list.Count())
            return SyncArgView();
        // The local pointer keeps the entry alive between removal and insertion. Both texts change
        // together, as ToLexeme sets them, or the list would show one name and insert another.
        LexemePtr lexeme = list.At(e.OldIndex);
        const QString text = QString::fromStdString(Names::NamePath::ToString(e.NewName));
        lexeme->SetText(text);
        lexeme->SetInsertionText(text);
        list.RemoveAt(e.OldIndex);
        // The new index counts positions after the removal. Moving entry 0 of [a, b, c] to 2
        // leaves [b, c] and then gives [b, c, a].
        list.Insert(e.NewIndex, lexeme);
    });
}

// The handlers capture this panel, so they must leave a model that may outlive it.
EquationPanel::~EquationPanel() { OnVariableModelChanging(); }

LexemePtr EquationPanel::ToLexeme(const IParameter& parameter) {
    auto l = std::make_shared<Lexeme>();
    const QString text = QString::fromStdString(Names::NamePath::ToString(parameter.ParameterName()));
    l->SetText(text);
    l->SetInsertionText(text);
    l->SetIsolated(true);
    return l;
}

// Has to run while GetVariableModel still returns the old model, as that is where the handlers are
// removed. It mirrors the attachments in OnVariableModelChanged: a handler added there needs its
// removal here.
void EquationPanel::OnVariableModelChanging() {
    if (VariableModel* m = GetVariableModel()) {
        auto& params = m->InputParameters();
        params.RemoveParameterAdded(parameterAdded_);
        params.RemoveParameterRemoved(parameterRemoved_);
        params.RemoveParameterRenamed(parameterRenamed_);
        m->Event(VariableModelEvent::ExpressionChanged) -= expressionChanged_;
        m->Event(VariableModelEvent::ExpressionExceptionChanged) -= problemChanged_;
        m->Event(VariableModelEvent::ConsistencyIssueChanged) -= problemChanged_;
        m->Event(VariableModelEvent::VariableChanged) -= variableChanged_;
    }
    projected_.clear();
}

// Also runs for a null model, in which case the refills empty the list and the box and the panel
// becomes inactive. Problems are shown at once here instead of through the queue, so no message of
// the previous variable lingers.
void EquationPanel::OnVariableModelChanged() {
    VariableModel* m = GetVariableModel();
    if (m) {
        auto& params = m->InputParameters();
        params.AddParameterAdded(parameterAdded_);
        params.AddParameterRemoved(parameterRemoved_);
        params.AddParameterRenamed(parameterRenamed_);
        m->Event(VariableModelEvent::ExpressionChanged) += expressionChanged_;
        m->Event(VariableModelEvent::ExpressionExceptionChanged) += problemChanged_;
        m->Event(VariableModelEvent::ConsistencyIssueChanged) += problemChanged_;
        m->Event(VariableModelEvent::VariableChanged) += variableChanged_;
    }
    FollowVariable();
    SyncArgView();
    SyncEquationBox();
    ShowProblems();
    SyncEquationLabel();
    // Set explicitly, because BoxTextChanged returns before its own draft update when the text
    // comes from SyncEquationBox.
    SetVariableDraft(box_->toPlainText());
    SetActive(m != nullptr);
    SetModified(false);
    RaiseVariableModelChanged();
}

void EquationPanel::OnVariableOutputChanged() {
    ModelPanel::OnVariableOutputChanged();
    SyncEquationLabel();
}

void EquationPanel::OnVariableDiscriminantChanged() {
    ModelPanel::OnVariableDiscriminantChanged();
    SyncEquationLabel();
}

void EquationPanel::SyncArgView() {
    auto& list = arguments_->Panel().Lexemes();
    list.Clear();
    VariableModel* m = GetVariableModel();
    if (!m) return;
    std::vector<LexemePtr> items;
    for (const auto& p : m->InputParameters().Items())
        if (p) items.push_back(ToLexeme(*p));
    list.AddRange(items);
}

// kept_ is assigned before the box on purpose: setPlainText signals synchronously, and
// BoxTextChanged must find the two equal or the load would count as a user's edit. A model without
// an expression loads as empty text.
void EquationPanel::SyncEquationBox() {
    VariableModel* m = GetVariableModel();
    kept_ = m ? QString::fromStdString(m->Expression().value_or(std::string())) : QString();
    // An unchanged text keeps the caret where the user left it.
    if (box_->toPlainText() != kept_) box_->setPlainText(kept_);
}

// The discriminant takes precedence over the output's text on the left side. With discriminant x
// and output label Flow the label reads "x = Flow"; without an output it reads "x = ...", and with
// neither it is empty.
void EquationPanel::SyncEquationLabel() {
    OptText lhs = VariableDiscriminant();
    const auto& output = GetVariableOutput();
    if (!lhs && output) lhs = output->Text;
    if (lhs && output) label_->setText(*lhs + QStringLiteral(" = ") + output->Label);
    else if (lhs) label_->setText(*lhs + QStringLiteral(" = ..."));
    else label_->clear();
}

// Drops the earlier subscriptions first, so a repeated call does not double them. Phantom
// variables and variables without a projector are left unfollowed; their problems still refresh
// through the model's own events.
void EquationPanel::FollowVariable() {
    projected_.clear();
    VariableModel* m = GetVariableModel();
    Names::Variables::Variable* v = m ? m->GetVariable() : nullptr;
    if (!v || dynamic_cast<Names::Variables::PhantomVariable*>(v)) return;
    Names::Variables::VariableProjector* projector = v->Projector();
    if (!projector) return;
    using Names::Variables::ProjectorEvent;
    // The flags of the variable as the selected sub-model sees it; another sub-model re-projects.
    auto sync = [this](Events::EventArgs&) { SyncProblems(); };
    projected_.push_back(projector->Subscribe(ProjectorEvent::ResolvedChanged, ProjectorEvent::DefinedChanged, sync));
    projected_.push_back(projector->Subscribe(ProjectorEvent::ConnectedChanged, ProjectorEvent::EnabledChanged, sync));
    projected_.push_back(projector->Subscribe(ProjectorEvent::ProjectedChanged, sync));
}

void EquationPanel::SyncProblems() {
    // Once the edit has settled: while it passes, the variable's flags change more than once.
    if (recheckPosted_) return;
    // Merges a burst into one check: three flags changing within one event post a single call. The
    // panel is the context object, so a call still pending when it is destroyed is dropped.
    recheckPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the check, so a change raised during ShowProblems can post another
            // one.
            recheckPosted_ = false;
            Utils::Guarded("EquationPanel.Problems", [&] { ShowProblems(); });
        },
        Qt::QueuedConnection);
}

void EquationPanel::ShowProblems() {
    VariableModel* m = GetVariableModel();
    ShowProblems(m ? Diagrams::Equations::Nodes::Problems::Describe(*m) : Diagrams::Equations::Nodes::VariableProblems());
}

// Puts the model's consistency issue on a line of its own below the described problems, and hides
// the label if both are empty. The mark is stored because SyncMark needs it again after each edit,
// without a new check.
void EquationPanel::ShowProblems(const Diagrams::Equations::Nodes::VariableProblems& problems) {
    VariableModel* m = GetVariableModel();
    std::string text = problems.ToString();
    if (m) {
        if (std::optional<std::string> issue = m->ConsistencyIssue(); issue && !issue->empty()) {
            if (!text.empty()) text += '\n';
            text += *issue;
        }
    }
    problems_->setText(QString::fromStdString(text));
    problems_->setVisible(!text.empty());
    mark_ = problems.Mark;
    SyncMark();
}

void EquationPanel::SyncMark() {
    QList<QTextEdit::ExtraSelection> marks;
    VariableModel* m = GetVariableModel();
    // The place belongs to the applied text: an edit moves it, so it shows only while the box
    // holds that text.
    if (mark_ && m && box_->toPlainText() == QString::fromStdString(m->Expression().value_or(std::string()))) {
        QTextCursor cursor(box_->document());
        // The document counts its closing paragraph separator as a character, which is not a place
        // that can be marked.
        const int size = box_->document()->characterCount() - 1;
        // Characters of the language to positions of the box (two for a character past the
        // basic plane).
        const QString text = box_->toPlainText();
        // For a text of a, one emoji and b, offset 2 gives position 3: one unit for the letter and
        // two for the surrogate pair. Offsets past the end stop at the end of the text.
        auto position = [&text](std::int32_t chars) {
            int at = 0;
            for (std::int32_t i = 0; i < chars && at < text.size(); ++i)
                at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            return at;
        };
        int start = position(mark_->Offset), end = position(mark_->Offset + mark_->Length);
        // At the end of the text the last character stands for the place.
        if (end <= start) {
            // For the text "x+" with a mark at offset 2 and length 0, start moves from 2 to 1 and
            // end becomes 2, so the plus sign is underlined. An empty mark inside the text takes
            // the character that follows it.
            if (start >= size) start = std::max(0, size - 1);
            end = std::min(size, start + 1);
        }
        // Still false for an empty box, where there is no character to underline.
        if (end > start) {
            QTextEdit::ExtraSelection mark;
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            mark.cursor = cursor;
            mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.format.setUnderlineColor(QColor(0xc0, 0, 0));
            mark.format.setBackground(QColor(0xff, 0xe0, 0xe0));
            marks.push_back(mark);
        }
    }
    // A keystroke must not relayout the box for nothing.
    if (marks.isEmpty() && !marked_) return;
    // Remembered so that the first pass without a mark still clears the old underline, and later
    // ones return early.
    marked_ = !marks.isEmpty();
    box_->setExtraSelections(marks);
}

// The mark is checked before the early return, since a load can also change whether it fits. kept_
// follows each edit, not the applied text: typing a character and deleting it again differs from
// kept_ both times, so the panel stays modified.
void EquationPanel::BoxTextChanged() {
    const QString text = box_->toPlainText();
    SyncMark();
    if (text == kept_) return;
    kept_ = text;
    SetVariableDraft(text);
    SetModified(true);
}

// Common end of the pad and both lists. Focus returns to the box even when no lexeme is selected,
// so typing can go on.
void EquationPanel::Insert(Lexeme* lexeme) {
    if (lexeme) lexeme->ApplyTo(box_);
    box_->setFocus();
}

// Removes the selection if there is one, otherwise the character before the caret; at the start of
// the text nothing is removed. textCursor returns a copy, which is why it is set back afterwards.
void EquationPanel::BackSpace() {
    QTextCursor cursor = box_->textCursor();
    // Ordered bounds, whichever way the selection was made.
    if (cursor.selectionStart() < cursor.selectionEnd()) {
        cursor.removeSelectedText();
    } else if (cursor.selectionStart() > 0) {
        cursor.deletePreviousChar();
    }
    box_->setTextCursor(cursor);
    box_->setFocus();
}

void EquationPanel::Activate() {
    QTextCursor cursor = box_->textCursor();
    cursor.movePosition(QTextCursor::End);
    box_->setTextCursor(cursor);
    box_->setFocus();
}

// Clears the flag itself and does not rely on ExpressionChanged to do so. Without a model only the
// flag changes.
void EquationPanel::ApplyChanges() {
    if (VariableModel* m = GetVariableModel()) m->SetExpression(box_->toPlainText().toStdString());
    SetModified(false);
}

// Reloads the model's expression over the edit; without a model the box keeps its text and only
// the flag is cleared.
void EquationPanel::ResetChanges() {
    if (GetVariableModel()) SyncEquationBox();
    SetModified(false);
}

}  // namespace Tarnwell::UI::Equations
