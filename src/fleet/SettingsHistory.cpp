#include "fleet/SettingsHistory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <git2.h>

namespace {

constexpr const char* kIgnore = ".gitignore";
// The salt must never leave the folder; temporary files never belong to a commit.
constexpr const char* kIgnored = ".settings-salt\n*.part\n";

std::string LastError(const std::string& what)
{
    const git_error* error = git_error_last();
    return what + ": " + (error && error->message ? error->message : "unknown libgit2 error");
}

// Frees a libgit2 object at the end of its scope.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() { if (p) Free(p); }
    T** out() { return &p; }
};
using CommitRef = Owned<git_commit, git_commit_free>;
using TreeRef = Owned<git_tree, git_tree_free>;
using TreeEntryRef = Owned<git_tree_entry, git_tree_entry_free>;
using BlobRef = Owned<git_blob, git_blob_free>;
using IndexRef = Owned<git_index, git_index_free>;
using SignatureRef = Owned<git_signature, git_signature_free>;
using ObjectRef = Owned<git_object, git_object_free>;
using WalkRef = Owned<git_revwalk, git_revwalk_free>;

std::string Hex(const git_oid& id)
{
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, &id);
    return text;
}

std::optional<git_oid> HeadId(git_repository* repository)
{
    git_oid id;
    if (git_reference_name_to_id(&id, repository, "HEAD") != 0)
        return std::nullopt;  // no commit yet
    return id;
}

// A date "YYYY-MM-DD" (its start: what changed on that day counts) or "YYYY-MM-DD HH:MM[:SS]",
// local time.
std::optional<git_time_t> ParseDate(const std::string& text)
{
    const QString date = QString::fromStdString(text);
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime time = QDateTime::fromString(date, format);
        if (time.isValid())
            return time.toSecsSinceEpoch();
    }
    const QDate day = QDate::fromString(date, "yyyy-MM-dd");
    if (day.isValid())
        return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    return std::nullopt;
}

} // namespace

SettingsHistory::SettingsHistory(git_repository* repository, std::string folder)
    : m_repository(repository), m_folder(std::move(folder))
{
}

SettingsHistory::~SettingsHistory()
{
    git_repository_free(m_repository);
    git_libgit2_shutdown();
}

std::unique_ptr<SettingsHistory> SettingsHistory::Open(const std::string& folder, bool create, std::string& why)
{
    git_libgit2_init();
    git_repository* repository = nullptr;
    // The folder itself, never a repository above it.
    if (git_repository_open_ext(&repository, folder.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        if (!create) {
            why = folder + " holds no settings history";
            git_libgit2_shutdown();
            return nullptr;
        }
        if (!QDir().mkpath(QString::fromStdString(folder)) || git_repository_init(&repository, folder.c_str(), 0) != 0) {
            why = LastError("cannot make a repository in " + folder);
            git_libgit2_shutdown();
            return nullptr;
        }
    }
    std::unique_ptr<SettingsHistory> history(new SettingsHistory(repository, folder));
    QFile ignore(QString::fromStdString(folder + "/" + kIgnore));
    if (create && !ignore.exists()) {
        if (!ignore.open(QIODevice::WriteOnly) || ignore.write(kIgnored) < 0) {
            why = "cannot write " + ignore.fileName().toStdString();
            return nullptr;
        }
    }
    return history;
}

std::optional<std::string> SettingsHistory::Committed(const std::string& file) const
{
    const std::optional<git_oid> head = HeadId(m_repository);
    return head ? FileAt(Hex(*head), file) : std::nullopt;
}

std::optional<std::string> SettingsHistory::FileAt(const std::string& commit, const std::string& file) const
{
    git_oid id;
    CommitRef found;
    TreeRef tree;
    TreeEntryRef entry;
    BlobRef blob;
    if (git_oid_fromstr(&id, commit.c_str()) != 0 || git_commit_lookup(found.out(), m_repository, &id) != 0
        || git_commit_tree(tree.out(), found.p) != 0 || git_tree_entry_bypath(entry.out(), tree.p, file.c_str()) != 0
        || git_blob_lookup(blob.out(), m_repository, git_tree_entry_id(entry.p)) != 0)
        return std::nullopt;
    return std::string(static_cast<const char*>(git_blob_rawcontent(blob.p)),
                       static_cast<size_t>(git_blob_rawsize(blob.p)));
}

bool SettingsHistory::Commit(const std::vector<std::string>& files, const std::string& message, std::string& why)
{
    IndexRef index;
    if (git_repository_index(index.out(), m_repository) != 0) {
        why = LastError("cannot read the index");
        return false;
    }
    std::vector<std::string> added = files;
    added.push_back(kIgnore);
    for (const std::string& file : added)
        if (git_index_add_bypath(index.p, file.c_str()) != 0) {
            why = LastError("cannot add " + file);
            git_index_read(index.p, 1);  // back to the index on the disk
            return false;
        }
    git_oid treeId, commitId;
    TreeRef tree;
    SignatureRef signature;
    if (git_index_write_tree(&treeId, index.p) != 0 || git_tree_lookup(tree.out(), m_repository, &treeId) != 0) {
        why = LastError("cannot write the tree");
        git_index_read(index.p, 1);
        return false;
    }
    if (git_signature_default(signature.out(), m_repository) != 0
        && git_signature_now(signature.out(), "vta-fleet", "vta-fleet@localhost") != 0) {
        why = LastError("cannot sign the commit");
        git_index_read(index.p, 1);
        return false;
    }
    CommitRef parent;
    const std::optional<git_oid> head = HeadId(m_repository);
    if (head && git_commit_lookup(parent.out(), m_repository, &*head) != 0) {
        why = LastError("cannot read HEAD");
        git_index_read(index.p, 1);
        return false;
    }
    const git_commit* parents[] = {parent.p};
    if (git_commit_create(&commitId, m_repository, "HEAD", signature.p, signature.p, nullptr, message.c_str(), tree.p,
                          parent.p ? 1 : 0, parents) != 0) {
        why = LastError("cannot commit");
        git_index_read(index.p, 1);
        return false;
    }
    // The index is written only with its commit, so a run that fails leaves it as it was.
    if (git_index_write(index.p) != 0) {
        why = LastError("cannot write the index");
        return false;
    }
    return true;
}

std::optional<SettingsHistory::Span> SettingsHistory::Resolve(const std::string& since, std::string& why) const
{
    const std::optional<git_oid> head = HeadId(m_repository);
    if (!head) {
        why = m_folder + " has no recorded run yet";
        return std::nullopt;
    }
    Span span;
    span.toCommit = Hex(*head);
    span.toName = span.toCommit.substr(0, 7);
    std::optional<git_oid> from;
    if (since.empty()) {
        CommitRef current;
        if (git_commit_lookup(current.out(), m_repository, &*head) == 0 && git_commit_parentcount(current.p) > 0)
            from = *git_commit_parent_id(current.p, 0);
    } else if (const std::optional<git_time_t> date = ParseDate(since)) {
        WalkRef walk;
        git_oid id;
        if (git_revwalk_new(walk.out(), m_repository) != 0 || git_revwalk_push(walk.p, &*head) != 0) {
            why = LastError("cannot walk the history");
            return std::nullopt;
        }
        git_revwalk_sorting(walk.p, GIT_SORT_TIME);
        while (!from && git_revwalk_next(&id, walk.p) == 0) {
            CommitRef commit;
            if (git_commit_lookup(commit.out(), m_repository, &id) == 0 && git_commit_time(commit.p) <= *date)
                from = id;
        }
    } else {
        ObjectRef object, peeled;
        if (git_revparse_single(object.out(), m_repository, since.c_str()) != 0
            || git_object_peel(peeled.out(), object.p, GIT_OBJECT_COMMIT) != 0) {
            why = "'" + since + "' is neither a commit of " + m_folder + " nor a date (YYYY-MM-DD [HH:MM])";
            return std::nullopt;
        }
        from = *git_object_id(peeled.p);
    }
    if (from) {
        span.fromCommit = Hex(*from);
        span.fromName = span.fromCommit->substr(0, 7);
    } else {
        span.fromName = "nothing";
    }
    return span;
}
