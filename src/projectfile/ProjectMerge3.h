#pragma once
// The three-way merge of a project a window saves over a file that another
// writer changed since the window read or last saved it (another computer
// sharing the data folder, another running copy, an editor).
//
// It takes three read projects: the base (what the window read or last
// saved), theirs (the file on disk now) and mine (the window's own). What
// only one side changed, a value or a row, comes from that side; changes of
// both sides to different values or rows all go in. Only where both changed
// the same value or row differently, or one removed a row the other
// changed, is there a conflict, named for the user. Where the windows stood
// (bounds, page setup, the controller's place, the screen) is never one:
// the window's own place wins. Comparing read projects, line ends, a
// byte-order mark and anything else that reads the same are no difference.

#include "projectfile/ProjectData.h"

#include <QStringList>

namespace projectfile {

struct MergeResult {
    // All three merged; meaningful when conflicts is empty. Its running
    // session is mine's where mine times one, else theirs'.
    ProjectData merged;
    // What both sides changed differently ("the notes", "the session of
    // 2026-12-13 \"Design\""), in file order.
    QStringList conflicts;
    bool clean() const { return conflicts.isEmpty(); }
};

MergeResult mergeProjects(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine);

} // namespace projectfile
