/*
 * Keeps two kinds of file lists in memory: recent files, newest first, and a pair of stacks for
 * Back and Forward. A step in either direction pops its target from one stack and pushes the
 * current file on the other.
 */
#include "asmide/History.h"

#include <algorithm>

namespace asmide {

void RecentFiles::Add(const std::string& path) {
    if (path.empty()) return;
    items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
    items_.insert(items_.begin(), path);
    if (items_.size() > limit_) items_.resize(limit_);
}

void RecentFiles::Append(const std::string& path) {
    if (path.empty() || items_.size() >= limit_) return;
    if (std::find(items_.begin(), items_.end(), path) != items_.end()) return;
    items_.push_back(path);
}

void NavigationHistory::Push(const std::string& path) {
    if (path.empty()) return;
    if (back_.empty() || back_.back() != path) back_.push_back(path);
    // Drops the oldest entry once there are more than 100.
    if (back_.size() > 100) back_.erase(back_.begin());
    forward_.clear();
}

// With A and B on the Back stack and C current, this returns B, leaves A, and puts C on Forward.
std::string NavigationHistory::Back(const std::string& current) {
    if (back_.empty()) return {};
    std::string target = back_.back();
    back_.pop_back();
    if (!current.empty()) forward_.push_back(current);
    return target;
}

std::string NavigationHistory::Forward(const std::string& current) {
    if (forward_.empty()) return {};
    std::string target = forward_.back();
    forward_.pop_back();
    if (!current.empty()) back_.push_back(current);
    return target;
}

}  // namespace asmide
