#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/actions/ActionScopes.h"
#include "model/actions/IActionLogger.h"
#include "model/names/NameItem.h"
#include "model/names/LoggingCollection.h"
#include "model/names/NameList.h"
#include "model/names/NamePartition.h"
#include "model/names/NameStorage.h"

namespace Tarnwell::Xml {
class XmlReader;
class XmlWriter;
}  // namespace Tarnwell::Xml

namespace Tarnwell::Domains {

// A named sub-model of a project: the partition that says which of the project's names belong to
// it. Sub-domains come only from project files; the project's list attaches them to the project.
class Subdomain : public Names::NameItem,
                  public Names::INameDomain,
                  public std::enable_shared_from_this<Subdomain> {
public:
    explicit Subdomain(std::unique_ptr<Names::NamePartition> partition);
    ~Subdomain() override;

    Names::NamePartition& GetNamePartition() override { return *partition_; }
    // A sub-domain has no parent in the name tree.
    Names::INameSpace* NameSpace() const override { return nullptr; }
    void AddNameSpaceChanged(const Names::EventHandler&) override {}
    void RemoveNameSpaceChanged(const Names::EventHandler&) override {}

    // The project it belongs to (the root of its partition), or null.
    Names::INamed* Project() const { return project_; }
    // Called by the project's list only, between OnProjectChanging and OnProjectChanged.
    void SetProject(Names::INamed* project) { project_ = project; }
    // InvalidOperationException when it leaves a project while its partition is active there.
    virtual void OnProjectChanging();
    // InvalidOperationException when the new project is not the root of its partition.
    virtual void OnProjectChanged();

    // Switches the whole partition off at its root.
    void Deactivate();
    // "subdomain" with its 1-based position, its name and its "partition".
    virtual void WriteXml(Xml::XmlWriter& writer, int position);
    // At "subdomain": checks the "id" against the position, reads the partition and takes the name
    // (or "Domain " and the position when it has none).
    virtual void ReadXml(Xml::XmlReader& reader, int position);

    // Once; the partition is switched off.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

protected:
    virtual void Dispose(bool disposing);
    virtual void OnDeactivating() {}
    virtual void OnDeactivated() {}

private:
    std::unique_ptr<Names::NamePartition> partition_;
    Names::INamed* project_ = nullptr;
    bool disposed_ = false;
};

using SubdomainPtr = std::shared_ptr<Subdomain>;

// A sub-domain whose renames and deactivations are undoable in the logger (the project).
class LoggingSubdomain : public Subdomain {
public:
    LoggingSubdomain(std::unique_ptr<Names::NamePartition> partition, Actions::IActionLogger* logger)
        : Subdomain(std::move(partition)), logger_(logger) {}

protected:
    void OnNameChanging(Names::NameChangeArgs& e) override;
    void OnNameChanged(Names::NameChangeArgs& e) override;
    void OnDeactivating() override;
    void OnDeactivated() override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    Actions::IActionLogger* logger_;
};

// Makes the sub-domains of one project; their partitions share the builder's name storage, so the
// builder outlives them.
class SubdomainBuilder {
public:
    explicit SubdomainBuilder(Names::INamed* project) : project_(project) {}
    virtual ~SubdomainBuilder() = default;
    SubdomainBuilder(const SubdomainBuilder&) = delete;
    SubdomainBuilder& operator=(const SubdomainBuilder&) = delete;

    // A sub-domain with the empty name and a partition rooted at the project.
    virtual SubdomainPtr CreateSubdomain();
    Names::NameStorage& Storage() { return storage_; }

protected:
    Names::INamed* project_;
    Names::NameStorage storage_;
};

class LoggingSubdomainBuilder : public SubdomainBuilder {
public:
    LoggingSubdomainBuilder(Names::INamed* project, Actions::IActionLogger* logger)
        : SubdomainBuilder(project), logger_(logger) {}
    SubdomainPtr CreateSubdomain() override;

private:
    Actions::IActionLogger* logger_;
};

struct SubdomainEventArgs : Names::IndexedNameEventArgs {
    SubdomainEventArgs(Names::INamed* item, std::int32_t index, Domains::Subdomain* subdomain)
        : IndexedNameEventArgs(item, index), Subdomain(subdomain) {}
    Domains::Subdomain* Subdomain;
};

struct SubdomainRenameArgs : Names::IndexedNameChangeArgs {
    SubdomainRenameArgs(Names::INamed* item, std::int32_t index, Names::Name oldName, Names::Name newName,
                        Domains::Subdomain* subdomain)
        : IndexedNameChangeArgs(item, index, std::move(oldName), std::move(newName)), Subdomain(subdomain) {}
    Domains::Subdomain* Subdomain;
};

struct SubdomainProbeArgs : Names::IndexedNameProbeArgs {
    SubdomainProbeArgs(Names::INamed* item, std::int32_t index, Names::Name oldName, Names::Name newName,
                       Domains::Subdomain* subdomain)
        : IndexedNameProbeArgs(item, index, std::move(oldName), std::move(newName)), Subdomain(subdomain) {}
    Domains::Subdomain* Subdomain;
};

struct SubdomainMoveArgs : Names::IndexedNameMoveArgs {
    SubdomainMoveArgs(Names::INamed* item, std::int32_t oldIndex, std::int32_t newIndex,
                      Domains::Subdomain* subdomain)
        : IndexedNameMoveArgs(item, oldIndex, newIndex), Subdomain(subdomain) {}
    Domains::Subdomain* Subdomain;
};

namespace Detail {
// The sub-domains a list holds; a base before the name list, so that the list lets go of their
// events before they go.
struct SubdomainOwnership {
    std::unordered_map<const Subdomain*, SubdomainPtr> owned;
};
}  // namespace Detail

// The ordered list of a project's sub-domains with unique names. It holds its members.
class SubdomainCollection : private Detail::SubdomainOwnership, public Names::NameList {
public:
    explicit SubdomainCollection(SubdomainBuilder& builder) : builder_(builder) {}
    ~SubdomainCollection() override;

    SubdomainBuilder& Builder() const { return builder_; }
    using Names::NameList::Add;
    int Add(const SubdomainPtr& subdomain) { return Names::NameList::Add(subdomain.get()); }
    Subdomain* SubdomainAt(int index) const;

    // Deactivates every sub-domain, removes them all, and disposes those no undo step keeps.
    void Clear();

    // The comment and "subdomains" with every sub-domain; nothing without sub-domains.
    void WriteXml(Xml::XmlWriter& writer);
    // At "subdomains": clears the list and reads it again; false, with nothing read, at any other
    // element. A wrong "id" or a repeated name aborts the read, the sub-domains read before staying.
    bool ReadXml(Xml::XmlReader& reader);

protected:
    std::unique_ptr<Names::IndexedNameEventArgs> GetNameEventArgs(Names::INamed* item, int index) override;
    std::unique_ptr<Names::IndexedNameChangeArgs> GetNameChangeArgs(Names::INamed* item, int index,
                                                                    const Names::Name& oldName,
                                                                    const Names::Name& newName) override;
    std::unique_ptr<Names::IndexedNameProbeArgs> GetNameProbeArgs(Names::INamed* item, int index,
                                                                  const Names::Name& oldName,
                                                                  const Names::Name& newName) override;
    std::unique_ptr<Names::IndexedNameMoveArgs> GetNameMoveArgs(Names::INamed* item, int oldIndex,
                                                                int newIndex) override;
    void OnNameAdded(Names::IndexedNameEventArgs& e) override;
    void OnNameRemoved(Names::IndexedNameEventArgs& e) override;
    // Whether a removed sub-domain may still come back through the undo log.
    virtual bool KeepsRemoved() const { return false; }
    // A clear stopped by an error, after the sub-domains it removed.
    virtual void OnClearFailed() {}

private:
    SubdomainBuilder& builder_;
};

// A sub-domain list whose changes are undoable in the logger (the project): a clear is the group
// "Clearing the subdomains", each addition, removal and move a list action.
class LoggingSubdomainCollection : public Names::LoggingCollection<SubdomainCollection> {
public:
    LoggingSubdomainCollection(SubdomainBuilder& builder, Actions::IActionLogger* logger)
        : LoggingCollection(logger, "Clearing the subdomains", builder) {}

protected:
    bool KeepsRemoved() const override { return Recording(); }
    // The record keeps the sub-domain it names alive.
    std::shared_ptr<const void> Kept(Names::INamed* item) override;
};

}  // namespace Tarnwell::Domains
