#pragma once

#include <QString>

// The workstation's address as the error log records it: the first IPv4 address of an interface
// that is up and not a loopback, else the first such IPv6 address, else "127.0.0.1".
// Read afresh on every call, so a changed network is seen at once.
QString LocalIpAddress();
