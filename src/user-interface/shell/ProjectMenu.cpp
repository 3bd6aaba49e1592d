/*
 * Builds the whole menu bar in the constructor and wires its items to the file, diagram,
 * simulation and help objects that the form hands out. Clicks run inside the form's Guarded. Where
 * an item can be disabled, its state is set once on creation and then kept current by a
 * subscription. The form must therefore have these objects ready before it makes the menu, and the
 * handlers keep references to them. The destructor drops the subscriptions.
 */
#include "user-interface/shell/ProjectMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "user-interface/DiagramTable.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/ProjectHelp.h"

namespace Tarnwell::UI::Projects {

namespace {

// Every text of the menu, for the translation tools.
[[maybe_unused]] const char* const texts[] = {
    QT_TRANSLATE_NOOP("ProjectMenu", "_File"),          QT_TRANSLATE_NOOP("ProjectMenu", "_New"),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Model"),         QT_TRANSLATE_NOOP("ProjectMenu", "_Diagram"),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Open..."),       QT_TRANSLATE_NOOP("ProjectMenu", "_Save"),
    QT_TRANSLATE_NOOP("ProjectMenu", "Save _As..."),    QT_TRANSLATE_NOOP("ProjectMenu", "_Edit"),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Undo"),          QT_TRANSLATE_NOOP("ProjectMenu", "_Redo"),
    QT_TRANSLATE_NOOP("ProjectMenu", "Cu_t"),           QT_TRANSLATE_NOOP("ProjectMenu", "_Copy"),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Paste"),         QT_TRANSLATE_NOOP("ProjectMenu", "_Delete"),
    QT_TRANSLATE_NOOP("ProjectMenu", "Select _All"),    QT_TRANSLATE_NOOP("ProjectMenu", "_View"),
    QT_TRANSLATE_NOOP("ProjectMenu", "Zoom _Out"),      QT_TRANSLATE_NOOP("ProjectMenu", "Zoom _In"),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Simulation"),    QT_TRANSLATE_NOOP("ProjectMenu", "Simulation Specs..."),
    QT_TRANSLATE_NOOP("ProjectMenu", "Sta_rt"),         QT_TRANSLATE_NOOP("ProjectMenu", "S_top"),
    QT_TRANSLATE_NOOP("ProjectMenu", "[DEBUG] _Generate..."),
    QT_TRANSLATE_NOOP("ProjectMenu", "[DEBUG] _Describe..."),
    QT_TRANSLATE_NOOP("ProjectMenu", "_Help"),          QT_TRANSLATE_NOOP("ProjectMenu", "PDF Documentation"),
    QT_TRANSLATE_NOOP("ProjectMenu", "Send Feedback..."), QT_TRANSLATE_NOOP("ProjectMenu", "About Tarnwell"),
};

// Translation comes first, with the underscore still in the key, and only the translated text is
// converted. A translator can thus choose another access key, and a text must match its entry in
// the table above exactly.
QString Text(const char* text) { return ProjectMenu::AccessText(QCoreApplication::translate("ProjectMenu", text)); }

}  // namespace

// Walks the text once and rewrites underscore marks as Qt's ampersand marks. "Save _As..." becomes
// "Save &As...", a doubled underscore gives one plain underscore, and "R&D" becomes "R&&D" so that
// Qt shows the ampersand instead of taking it for a mark.
QString ProjectMenu::AccessText(const QString& text) {
    QString out;
    out.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // The doubled underscore is tested before the single one, and ++i skips its second half;
        // in the other order "__" would turn into two access marks.
        if (c == u'&') out += QStringLiteral("&&");
        else if (c == u'_' && i + 1 < text.size() && text[i + 1] == u'_') out += text[++i];
        else if (c == u'_') out += u'&';
        else out += c;
    }
    return out;
}

QAction* ProjectMenu::Item(QMenu* menu, const char* text) {
    // QMenu::addAction does not take ownership of an existing action, so the parent set here is
    // what deletes the item. Without a menu, the bar is the parent.
    auto* item = new QAction(Text(text), menu ? static_cast<QObject*>(menu) : bar_.data());
    // No shortcut text: the keys belong to the form.
    item->setShortcutVisibleInContextMenu(false);
    if (menu) menu->addAction(item);
    return item;
}

// Ties an item to a command in both directions: a click runs the command, and the command's change
// event sets the enabled state.
QAction* ProjectMenu::CommandItem(QMenu* menu, const char* text, Documents::TableCommand& command) {
    QAction* item = Item(menu, text);
    // The handlers outlive this call and keep this pointer, so the command has to live as long as
    // they are connected.
    Documents::TableCommand* c = &command;
    QObject::connect(item, &QAction::triggered, [this, c] {
        form_.Guarded([c] {
            // Asked again at the click, because the enabled state is only as fresh as the last
            // change event.
            if (c->CanExecute()) c->Execute();
        });
    });
    // The event reports later changes only, so the first state is read here.
    item->setEnabled(command.CanExecute());
    subscriptions_.push_back(Events::Subscribe<Events::EventArgs>(
        command, &Documents::TableCommand::AddCanExecuteChanged, &Documents::TableCommand::RemoveCanExecuteChanged,
        [item, c](Events::EventArgs&) { item->setEnabled(c->CanExecute()); }));
    return item;
}

ProjectMenu::ProjectMenu(ProjectForm& form) : form_(form), bar_(new QMenuBar) {
    // The connection keeps its own copy of fn, so the lambdas passed in may be temporaries. What
    // they capture by reference must outlive the items.
    auto guarded = [this](QAction* item, std::function<void()> fn) {
        QObject::connect(item, &QAction::triggered, [this, fn] { form_.Guarded(fn); });
    };
    auto& table = form_.Diagrams();
    ProjectFile& file = form_.File();

    QMenu* fileMenu = bar_->addMenu(Text("_File"));
    QMenu* newMenu = fileMenu->addMenu(Text("_New"));
    newModel_ = Item(newMenu, "_Model");
    newMenu->addSeparator();
    newDiagram_ = Item(newMenu, "_Diagram");
    open_ = Item(fileMenu, "_Open...");
    fileMenu->addSeparator();
    save_ = Item(fileMenu, "_Save");
    saveAs_ = Item(fileMenu, "Save _As...");
    guarded(newModel_, [&file] { file.New(); });
    guarded(newDiagram_, [&table] { table.CreateDiagram(); });
    guarded(open_, [&file] { file.Open(); });
    guarded(save_, [&file] { file.Save(); });
    guarded(saveAs_, [&file] { file.SaveAs(); });

    QMenu* edit = bar_->addMenu(Text("_Edit"));
    // Undo and redo come from the form, while the other editing commands and the zoom commands
    // belong to the diagram table.
    undo_ = CommandItem(edit, "_Undo", form_.UndoCommand());
    redo_ = CommandItem(edit, "_Redo", form_.RedoCommand());
    edit->addSeparator();
    CommandItem(edit, "Cu_t", table.CutCommand());
    CommandItem(edit, "_Copy", table.CopyCommand());
    CommandItem(edit, "_Paste", table.PasteCommand());
    CommandItem(edit, "_Delete", table.DeleteCommand());
    edit->addSeparator();
    CommandItem(edit, "Select _All", table.SelectAllCommand());

    QMenu* view = bar_->addMenu(Text("_View"));
    zoomOut_ = CommandItem(view, "Zoom _Out", table.ScaleDownCommand());
    zoomIn_ = CommandItem(view, "Zoom _In", table.ScaleUpCommand());

    ProjectSimulation& simulation = form_.Simulation();
    QMenu* simulationMenu = bar_->addMenu(Text("_Simulation"));
    specs_ = Item(simulationMenu, "Simulation Specs...");
    simulationMenu->addSeparator();
    start_ = Item(simulationMenu, "Sta_rt");
    stop_ = Item(simulationMenu, "S_top");
    guarded(specs_, [&simulation] { simulation.SetParameters(); });
    guarded(start_, [&simulation] { simulation.Launch(); });
    guarded(stop_, [&simulation] { simulation.Stop(); });
    // Start is enabled whenever nothing runs, also for an unresolved model: its click explains.
    auto startStop = [this, &simulation] {
        start_->setEnabled(!simulation.CanStop());
        stop_->setEnabled(simulation.CanStop());
    };
    // Run once for the first state; afterwards CanStopChanged alone drives both items, so exactly
    // one of them is enabled.
    startStop();
    subscriptions_.push_back(simulation.Subscribe(&ProjectSimulation::CanStopChanged, startStop));
    // The developer items belong to no menu; their state follows the simulation commands.
    generate_ = Item(nullptr, "[DEBUG] _Generate...");
    // With a null menu these two actions are owned by the bar and reachable through GenerateItem()
    // and DescribeItem().
    describe_ = Item(nullptr, "[DEBUG] _Describe...");
    guarded(generate_, [&simulation] { simulation.Generate(); });
    guarded(describe_, [&simulation] { simulation.Describe(); });
    generate_->setEnabled(simulation.CanGenerate());
    describe_->setEnabled(simulation.CanDescribe());
    subscriptions_.push_back(simulation.Subscribe(&ProjectSimulation::CanGenerateChanged, [this, &simulation] {
        generate_->setEnabled(simulation.CanGenerate());
    }));
    subscriptions_.push_back(simulation.Subscribe(&ProjectSimulation::CanDescribeChanged, [this, &simulation] {
        describe_->setEnabled(simulation.CanDescribe());
    }));

    QMenu* help = bar_->addMenu(Text("_Help"));
    ProjectHelp& projectHelp = form_.Help();
    // The file name is fetched at each click, so it follows the translation in force at that
    // moment.
    guarded(Item(help, "PDF Documentation"), [&projectHelp] { projectHelp.ShowHelp(ProjectHelp::DocFileName()); });
    help->addSeparator();
    guarded(Item(help, "Send Feedback..."), [&projectHelp] { projectHelp.SendFeedback(); });
    help->addSeparator();
    guarded(Item(help, "About Tarnwell"), [&projectHelp] { projectHelp.ShowAbout(); });
}

// The handlers hold raw pointers to items and to this object, so they are taken off before the
// members go. The bar is not deleted here, as a QPointer only watches it.
ProjectMenu::~ProjectMenu() { subscriptions_.clear(); }

}  // namespace Tarnwell::UI::Projects
