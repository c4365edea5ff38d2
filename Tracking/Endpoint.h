#pragma once

class QString;
class QUrl;

// A service address the application may talk to: https anywhere, plain http
// only to the loopback interface.
bool isPermittedEndpoint(const QUrl &url);

// What a log line may show of an address: scheme://host[:port]/path, never a query.
QString loggableUrl(const QUrl &url);
