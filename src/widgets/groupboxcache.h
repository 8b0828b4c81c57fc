#ifndef GROUPBOXCACHE_H
#define GROUPBOXCACHE_H

class QWidget;

// Paints every group box of `window` from a picture of its own paint: the
// style draws a box's frame and title anew for each transparent label inside
// that changes, and that costs far more than the label. The picture is made
// again after anything that may change the box's look (any event to the box,
// its title, check state or size). Lives as long as the window, as its child
// named "groupboxcache"; without it every box paints itself again.
void cache_group_boxes(QWidget *window);

#endif
