/*
 * Manages the sub-domains of a project, each owning a partition of names, together with their XML
 * form and their undo logging. A builder creates a sub-domain around a partition rooted in the
 * project; the collection reads it from the file, checks its name and adds it, and from then on
 * holds shared ownership through its added and removed hooks. A sub-domain must be deactivated
 * before it leaves its project, so clearing and failed reads both do that first. The logging
 * variants override the hooks to record name changes and to group the steps of a deactivation.
 */
#include "user-interface/project/Subdomain.h"

#include "model/actions/Action.h"
#include "model/names/LoggingNameItem.h"
#include "model/names/LoggingNameList.h"
#include "model/names/LoggingNamePartition.h"
#include "model/names/NamePartitionXml.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"
#include "platform/UiCulture.h"
#include "platform/XmlException.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"
#include "model/actions/KeepingAction.h"

namespace Tarnwell::Domains {

using Names::INamed;

namespace {

const char* InvalidSubdomainId() {
    if (GetUiCulture() == UiCulture::Russian)
        return "Файл модели содержит следующий недопустимый идентификатор поддомена: {0}";
    return "The model file contains the following invalid subdomain id: {0}";
}

std::string Decimal(int i) { return NumberText::ToString(static_cast<std::int32_t>(i)); }

// Replaces the first {0} only; a text without the placeholder comes back unchanged.
std::string Format(std::string text, const std::string& value) {
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

// Subdomain

Subdomain::Subdomain(std::unique_ptr<Names::NamePartition> partition) : partition_(std::move(partition)) {}

Subdomain::~Subdomain() = default;

// Runs while project_ still holds the project being left. Without a project there is nothing to
// check; otherwise the partition's agent at the root must no longer be activated, which is why
// Deactivate has to come first.
void Subdomain::OnProjectChanging() {
    if (!project_) return;
    Names::NamePartition::NameAgent* agent = partition_->AgentOf(partition_->Root());
    if (agent && agent->Activated())
        throw InvalidOperationException("The sub-domain is still active in its project.");
}

// Having no project is accepted; any other project must be the root of the partition, since the
// names live under that root.
void Subdomain::OnProjectChanged() {
    if (project_ && project_ != partition_->Root())
        throw InvalidOperationException("The sub-domain belongs to another project.");
}

// The two hooks bracket the work, so that LoggingSubdomain can put what the partition logs in
// between into one group.
void Subdomain::Deactivate() {
    OnDeactivating();
    partition_->Deactivate(partition_->Root(), partition_->AgentOf(partition_->Root()));
    OnDeactivated();
}

void Subdomain::WriteXml(Xml::XmlWriter& writer, int position) {
    writer.WriteStartElement("subdomain");
    writer.WriteAttributeString("id", Decimal(position));
    // ReadXml does not look at this attribute; it rebuilds the name from "text".
    writer.WriteAttributeString("text-id", GetName().Code());
    writer.WriteAttributeString("text", GetName().Text());
    Names::NamePartitionWriter::WriteXml(writer, *partition_);
    writer.WriteEndElement();
}

void Subdomain::ReadXml(Xml::XmlReader& reader, int position) {
    if (!reader.IsStartElement("subdomain")) return;
    // The attributes are fetched before the children are visited, because the reader then moves
    // past the start tag that carries them.
    const std::optional<std::string> id = reader.GetAttribute("id");
    std::optional<std::string> text = reader.GetAttribute("text");
    // Exactly the decimal position: no blanks, no sign, no leading zeros.
    if (!id || *id != Decimal(position))
        throw Xml::XmlException(Format(InvalidSubdomainId(), id.value_or("")), reader.LineNumber(),
                                reader.LinePosition());
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (r.NodeType() == Xml::XmlNodeType::Element && r.IsAtElement("partition"))
            Names::NamePartitionReader::ReadXml(r, *partition_);
    });
    // A missing or empty text gives a name made from the position: the third sub-domain becomes
    // "Domain 3".
    if (!text || text->empty()) text = "Domain " + Decimal(position);
    SetName(Names::Name::FromText(*text));
}

void Subdomain::Dispose() {
    // Makes repeated calls harmless. The flag is set after the work, so if disposing throws, a
    // later call tries again.
    if (disposed_) return;
    Dispose(true);
    disposed_ = true;
}

void Subdomain::Dispose(bool disposing) {
    if (disposing) partition_->Dispose();
}

// LoggingSubdomain

void LoggingSubdomain::OnNameChanging(Names::NameChangeArgs& e) {
    Subdomain::OnNameChanging(e);
    // Logs the old name after the base hook, and OnNameChanged logs the new one before its base
    // hook, so the two halves are not separated by what the base hooks do.
    if (Recording())
        logger_->Log(std::make_shared<Names::LoggingNameItem::NameChangeAction>(this, logger_, e.OldName, std::nullopt));
}

void LoggingSubdomain::OnNameChanged(Names::NameChangeArgs& e) {
    if (Recording())
        logger_->Log(std::make_shared<Names::LoggingNameItem::NameChangeAction>(this, logger_, std::nullopt, e.NewName));
    Subdomain::OnNameChanged(e);
}

void LoggingSubdomain::OnDeactivating() {
    Subdomain::OnDeactivating();
    // Opened after the base hook and closed in OnDeactivated before it, so the group spans just
    // the partition's deactivation.
    if (Recording()) logger_->Log(std::make_shared<Actions::OpenAction>("Deactivating the sub-domain"));
}

void LoggingSubdomain::OnDeactivated() {
    if (Recording()) logger_->Log(std::make_shared<Actions::CloseAction>());
    Subdomain::OnDeactivated();
}

// Builders

SubdomainPtr SubdomainBuilder::CreateSubdomain() {
    // The partition is rooted in the builder's project and is given the address of the builder's
    // storage_, so the sub-domains of one builder share that storage.
    return std::make_shared<Subdomain>(std::make_unique<Names::NamePartition>(project_, &storage_));
}

SubdomainPtr LoggingSubdomainBuilder::CreateSubdomain() {
    // The partition and the sub-domain get the same logger, so their actions go to one log.
    return std::make_shared<LoggingSubdomain>(
        std::make_unique<Names::LoggingNamePartition>(project_, &storage_, logger_), logger_);
}

// SubdomainCollection

SubdomainCollection::~SubdomainCollection() = default;

// Null when the item at the index is not a Subdomain.
Subdomain* SubdomainCollection::SubdomainAt(int index) const { return dynamic_cast<Subdomain*>(At(index)); }

void SubdomainCollection::Clear() {
    // These shared pointers keep the sub-domains alive through the clearing: OnNameRemoved gives
    // up the collection's own reference, yet they are still needed for Dispose below.
    std::vector<SubdomainPtr> removed;
    for (INamed* item : Items())
        if (auto* s = dynamic_cast<Subdomain*>(item)) removed.push_back(s->shared_from_this());
    // An active sub-domain cannot leave its project.
    for (const SubdomainPtr& s : removed) s->Deactivate();
    try {
        Names::NameList::Clear();
    } catch (...) {
        // By now the sub-domains are already deactivated. The hook runs before the error goes on
        // to the caller, and nothing is disposed on this path.
        OnClearFailed();
        throw;
    }
    // Removed sub-domains that are to be kept must not be disposed, since they could not be used
    // again.
    if (!KeepsRemoved())
        for (const SubdomainPtr& s : removed) s->Dispose();
}

void SubdomainCollection::WriteXml(Xml::XmlWriter& writer) {
    if (Count() == 0) return;
    writer.WriteComment(" This section defines the subdomains ");
    writer.WriteStartElement("subdomains");
    int position = 0;
    // Positions start at 1 because the counter is raised before use; ReadXml expects the same
    // numbering.
    for (INamed* item : Items()) dynamic_cast<Subdomain&>(*item).WriteXml(writer, ++position);
    writer.WriteEndElement();
}

bool SubdomainCollection::ReadXml(Xml::XmlReader& reader) {
    if (!reader.IsStartElement("subdomains")) return false;
    // Existing sub-domains go first, so that the expected ids start again at 1.
    Clear();
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (r.NodeType() != Xml::XmlNodeType::Element || !r.IsAtElement("subdomain")) return;
        // Taken before ReadXml moves the reader, so that a repeated name is reported at the start
        // of its own element.
        const int line = r.LineNumber(), column = r.LinePosition();
        SubdomainPtr subdomain = builder_.CreateSubdomain();
        try {
            // The count includes the sub-domains added so far: after two of them, the next must
            // carry id "3".
            subdomain->ReadXml(r, Count() + 1);
            // The name is known only after reading, and must be checked before Add, while the new
            // sub-domain is not yet in the list to match itself.
            if (IndexOf(subdomain->GetName()) >= 0)
                throw Xml::XmlException("Repeated subdomain name: " + subdomain->GetName().Code(), line, column);
        } catch (...) {
            // A refused sub-domain must not stay active in the project's names.
            subdomain->Deactivate();
            subdomain->Dispose();
            throw;
        }
        Add(subdomain);
    });
    return true;
}

std::unique_ptr<Names::IndexedNameEventArgs> SubdomainCollection::GetNameEventArgs(INamed* item, int index) {
    // The event carries the item as a Subdomain too, so handlers need no cast; it is null for an
    // item of another type. The three methods below do the same.
    return std::make_unique<SubdomainEventArgs>(item, index, dynamic_cast<Subdomain*>(item));
}

std::unique_ptr<Names::IndexedNameChangeArgs> SubdomainCollection::GetNameChangeArgs(INamed* item, int index,
                                                                                     const Names::Name& oldName,
                                                                                     const Names::Name& newName) {
    return std::make_unique<SubdomainRenameArgs>(item, index, oldName, newName, dynamic_cast<Subdomain*>(item));
}

std::unique_ptr<Names::IndexedNameProbeArgs> SubdomainCollection::GetNameProbeArgs(INamed* item, int index,
                                                                                   const Names::Name& oldName,
                                                                                   const Names::Name& newName) {
    return std::make_unique<SubdomainProbeArgs>(item, index, oldName, newName, dynamic_cast<Subdomain*>(item));
}

std::unique_ptr<Names::IndexedNameMoveArgs> SubdomainCollection::GetNameMoveArgs(INamed* item, int oldIndex,
                                                                                 int newIndex) {
    return std::make_unique<SubdomainMoveArgs>(item, oldIndex, newIndex, dynamic_cast<Subdomain*>(item));
}

void SubdomainCollection::OnNameAdded(Names::IndexedNameEventArgs& e) {
    // Items are handed around as plain pointers, so this map entry is the collection's share in
    // keeping the sub-domain alive. It is made before the base hook, so the handlers already find
    // it owned.
    if (auto* s = dynamic_cast<Subdomain*>(e.Item)) owned.emplace(s, s->shared_from_this());
    Names::NameList::OnNameAdded(e);
}

void SubdomainCollection::OnNameRemoved(Names::IndexedNameEventArgs& e) {
    // Held until the handlers are done with it.
    SubdomainPtr released;
    // An item that is not a Subdomain gives a null key, which OnNameAdded never stores, so nothing
    // is found.
    if (auto it = owned.find(dynamic_cast<Subdomain*>(e.Item)); it != owned.end()) {
        released = std::move(it->second);
        owned.erase(it);
    }
    Names::NameList::OnNameRemoved(e);
}

// LoggingSubdomainCollection

std::shared_ptr<const void> LoggingSubdomainCollection::Kept(Names::INamed* item) {
    // The pointer to const void hides the type but still shares ownership, so whoever holds it
    // keeps the removed sub-domain alive. Other items give null.
    auto* s = dynamic_cast<Subdomain*>(item);
    return s ? std::shared_ptr<const void>(s->shared_from_this()) : nullptr;
}

}  // namespace Tarnwell::Domains
