#pragma once

#include <QString>

// Where and as whom a connection logs in. The port and time-outs come from the deployment.
struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 15;
    int readTimeoutSeconds = 20;  // 0: wait as long as the server takes
};
