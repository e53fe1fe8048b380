#pragma once
// The recent-files list (newest first, no duplicates, at most ten) and the Back/Forward lists of
// files visited.
#include <string>
#include <vector>

namespace asmide {

class RecentFiles {
public:
    explicit RecentFiles(std::size_t limit = 10) : limit_(limit) {}
    // Puts `path` first; an entry equal to it is moved, not repeated.
    void Add(const std::string& path);
    void Append(const std::string& path);  // loading: keeps order, skips duplicates and the overflow
    void Clear() { items_.clear(); }
    const std::vector<std::string>& items() const { return items_; }

private:
    std::size_t limit_;
    std::vector<std::string> items_;
};

class NavigationHistory {
public:
    // Leaving `path` for another file: it becomes the Back target and Forward is emptied.
    void Push(const std::string& path);
    // Going back from `current`: the file to show, or empty when there is none.
    std::string Back(const std::string& current);
    std::string Forward(const std::string& current);
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }

private:
    std::vector<std::string> back_, forward_;
};

}  // namespace asmide
