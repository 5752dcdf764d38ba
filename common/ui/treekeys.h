#pragma once

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// A tree's node click is raised by the keyboard too: when a key (an arrow,
// Home, End, the page keys, a typed letter) makes another node of `tree` the
// selected one, `click` runs on that node as a mouse click on it runs the
// window's node-click handling. Nodes made current by the program itself
// (filling, a search, a click) raise nothing here.
void NodeClickByKeys(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> click);
