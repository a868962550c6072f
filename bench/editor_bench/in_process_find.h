// The find walks (editor_bench/find_walk.h) in-process: what a list shows
// read with its messages, the keys sent through the scripted front end as
// the terminal's bytes.
#pragma once

#include <functional>

#include "bench/editor_bench/find_walk.h"
#include "bench/editor_bench/key_script.h"

// The list of the active window with this id: a list box, or a combo box.
struct ListAt {
    int id;
    bool listBox;
};

// Adds the walk's keys to the script, two steps each: the keys, then their
// answer checked and its time taken with `lap` (the time since the last
// lap). A wrong answer ends the bench.
void addWalk(KeyScript& script, const std::function<double()>& lap, StrokeWalk walk, ListAt list);
