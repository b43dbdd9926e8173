#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct git_repository;
struct git_commit;

// The settings folder as a Git repository, through libgit2 (no child processes): each run's
// changed settings texts become one commit, and any two points of the history can be compared.
class SettingsHistory {
public:
    ~SettingsHistory();

    // Opens the repository in folder, making it (and its .gitignore, which keeps the salt and
    // temporary files out) when there is none. Empty with why otherwise.
    static std::unique_ptr<SettingsHistory> Open(const std::string& folder, bool create, std::string& why);

    // The file's text in the last commit; empty when it is not there (or there is no commit).
    std::optional<std::string> Committed(const std::string& file) const;

    // Adds the files (names in the folder) and .gitignore to the index and commits them as
    // one commit on HEAD. False with why when it cannot.
    bool Commit(const std::vector<std::string>& files, const std::string& message, std::string& why);

    // The two points a comparison is made between: `since` (a commit, or the last commit at or
    // before a date "YYYY-MM-DD HH:MM", or the start of a day "YYYY-MM-DD", local time) and HEAD; without since,
    // HEAD's parent and HEAD. A point before the first commit is empty (every file is new).
    struct Span {
        std::string fromName;  // a short commit id, or "nothing"
        std::string toName;
        std::optional<std::string> fromCommit;  // hex ids
        std::string toCommit;
    };
    std::optional<Span> Resolve(const std::string& since, std::string& why) const;
    // The file's text at a commit (hex id); empty when it is not there.
    std::optional<std::string> FileAt(const std::string& commit, const std::string& file) const;

private:
    explicit SettingsHistory(git_repository* repository, std::string folder);

    git_repository* m_repository;
    std::string m_folder;
};
