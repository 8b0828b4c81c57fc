#ifndef DISPATCHFIELDS_H
#define DISPATCHFIELDS_H

#include "statusdispatch.h"

#include <QString>
#include <QStringList>

// The dispatcher's state under the main window's member names, for the
// stand-ins of the window that drive the dispatcher directly.
struct DispatchFields
{
    bool wlan_scan_listing = false;
    bool wlan_scanning = false;
    QStringList wlan_scan;
    int wlan_state = 0;
    int wlan_next_state = 0;
    bool wlan_first_list = true;
    QString wlan_known_networks;
    bool wlan_query_pending = false;
    QString ac_orientation;

    KestrovaDispatchState dispatchState()
    {
        return {wlan_scan_listing, wlan_scanning,   wlan_scan,           wlan_state,
                wlan_next_state,   wlan_first_list, wlan_known_networks, wlan_query_pending};
    }
};

#endif
