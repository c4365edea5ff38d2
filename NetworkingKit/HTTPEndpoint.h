#pragma once

// The request description of the HTTP layer.

#include "FileUpload.h"

#include <QJsonDocument>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace NetworkingKit {

enum class HTTPMethod { Get, Post, Delete, Put, Patch, Update };

// The method name sent on the wire: "GET", "POST", ... "UPDATE".
QByteArray methodName(HTTPMethod method);

// One request: where it goes, how, and what it carries.
struct Endpoint {
    QString scheme = QStringLiteral("https");
    QString host;
    int port = -1; // configured addresses may name one; -1 is the scheme's default
    QString path;  // begins with "/"
    // Whether path is already percent-encoded, so that a segment made from an
    // outside identifier keeps an encoded "/" or "%" as data.
    bool isPathEncoded = false;
    HTTPMethod method = HTTPMethod::Get;
    // The request's header fields; nothing of ours is added to them (upload
    // replaces Content-Type and Content-Length), only the transport's own.
    QMap<QString, QString> headers;
    std::optional<QJsonDocument> body;
    // Query items; credentials travel here, so they never reach a log line.
    std::optional<QMap<QString, QString>> parameters;
    // What upload sends.
    std::optional<FileUpload> fileUpload;

    // Scheme, host and port from a configured address; its path, if any,
    // is put in front of path.
    static Endpoint at(const QUrl &base, const QString &path, HTTPMethod method);

    // The address with every query name and value percent-encoded strictly
    // (everything but letters, digits and "-._~", so "+" arrives as itself);
    // none when the address cannot be formed or is not permitted (https, or
    // plain http to loopback).
    std::optional<QUrl> url() const;
};

} // namespace NetworkingKit
