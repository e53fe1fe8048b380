/*
 * Keeps two stacks of file names whose ends are the most recent entries; Back and Forward both run
 * through Move with the lists swapped, so a step one way can be undone by a step the other way.
 */
#include "ide/shell/cExplorerHistory.h"

namespace ide {

void TExplorerHistory::Push(const std::string& left) {
    if (left.empty()) return;
    forward_.clear();
    back_.push_back(left);
}

std::optional<std::string> TExplorerHistory::Move(std::vector<std::string>& from, std::vector<std::string>& to,
                                                  const std::string& current) {
    // An empty list returns before `current` is stored, so a failed step changes neither list.
    if (from.empty()) return std::nullopt;
    if (!current.empty()) to.push_back(current);
    std::string target = from.back();
    from.pop_back();
    return target;
}

std::optional<std::string> TExplorerHistory::Back(const std::string& current) { return Move(back_, forward_, current); }

std::optional<std::string> TExplorerHistory::Forward(const std::string& current) { return Move(forward_, back_, current); }

}  // namespace ide
