#pragma once
// The explorer history behind the History toolbar's Back and Forward: two lists of file names,
// without a size limit, duplicates allowed. Moving to another file pushes the one left; Back and
// Forward trade the current file for the last entry of one list and put it on the other.
#include <optional>
#include <string>
#include <vector>

namespace ide {

class TExplorerHistory {
public:
    // A move to another file: `left` goes on the back list; the forward list is emptied.
    void Push(const std::string& left);
    // The file to go back (forward) to, with `current` put on the other list; none when the list
    // is empty.
    std::optional<std::string> Back(const std::string& current);
    std::optional<std::string> Forward(const std::string& current);
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    const std::vector<std::string>& BackList() const { return back_; }
    const std::vector<std::string>& ForwardList() const { return forward_; }

private:
    static std::optional<std::string> Move(std::vector<std::string>& from, std::vector<std::string>& to, const std::string& current);
    std::vector<std::string> back_, forward_;
};

}  // namespace ide
