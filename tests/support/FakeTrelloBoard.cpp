#include "FakeTrelloBoard.h"

#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

namespace {

using Answer = LoopbackHttpServer::Answer;

Answer json(const QJsonValue &value, int status = 200)
{
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return Answer{status, {{"Content-Type", "application/json"}}, body};
}

Answer text(int status, const QByteArray &body)
{
    return Answer{status, {{"Content-Type", "text/plain"}}, body};
}

// application/x-www-form-urlencoded: "+" is a space, %XX a byte.
QString formDecoded(QByteArray value)
{
    value.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

QMap<QString, QString> formDecodedQuery(const QByteArray &target)
{
    QMap<QString, QString> query;
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return query;
    const QList<QByteArray> pairs = target.mid(mark + 1).split('&');
    for (const QByteArray &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        query.insert(formDecoded(pair.left(equals)), equals < 0 ? QString() : formDecoded(pair.mid(equals + 1)));
    }
    return query;
}

QJsonArray toArray(const QList<QMap<QString, QString>> &records, const QString &boardId,
                   const std::function<QJsonObject(const QMap<QString, QString> &)> &convert)
{
    QJsonArray array;
    for (const auto &record : records) {
        if (boardId.isEmpty() || record.value(u"idBoard"_s) == boardId)
            array.append(convert(record));
    }
    return array;
}

QJsonObject boardJson(const QMap<QString, QString> &board)
{
    return {{u"id"_s, board[u"id"_s]}, {u"name"_s, board[u"name"_s]}, {u"closed"_s, board[u"closed"_s] == u"true"},
            {u"url"_s, QString(u"https://board.invalid/b/"_s + board[u"id"_s])}};
}

QJsonObject listJson(const QMap<QString, QString> &list)
{
    return {{u"id"_s, list[u"id"_s]}, {u"name"_s, list[u"name"_s]}, {u"closed"_s, list[u"closed"_s] == u"true"},
            {u"idBoard"_s, list[u"idBoard"_s]}, {u"pos"_s, list[u"pos"_s].toDouble()}};
}

QJsonObject memberJson(const QMap<QString, QString> &member)
{
    return {{u"id"_s, member[u"id"_s]}, {u"fullName"_s, member[u"fullName"_s]}, {u"username"_s, member[u"username"_s]}};
}

// The value of a parameter in a header line such as `form-data; name="file"`.
QString headerParameter(const QByteArray &line, const QByteArray &name)
{
    const qsizetype start = line.indexOf(QByteArray(name + "=\""));
    if (start < 0)
        return {};
    const qsizetype valueStart = start + name.size() + 2;
    return QString::fromUtf8(line.mid(valueStart, line.indexOf('"', valueStart) - valueStart));
}

} // namespace

FakeTrelloBoard::FakeTrelloBoard(QString key, QString token, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_token(std::move(token))
{
    m_server.setResponder([this](const LoopbackHttpServer::Request &request) { return respond(request); });
}

QUrl FakeTrelloBoard::url() const
{
    QUrl base = m_server.url();
    base.setPath(QString());
    return base;
}

QString FakeTrelloBoard::nextId(const QString &prefix)
{
    return prefix + QString::number(++m_lastId);
}

QString FakeTrelloBoard::addBoard(const QString &name, bool closed)
{
    const QString id = nextId(u"board"_s);
    m_boards.append({{u"id"_s, id}, {u"name"_s, name}, {u"closed"_s, closed ? u"true"_s : u"false"_s}});
    return id;
}

QString FakeTrelloBoard::addList(const QString &boardId, const QString &name, bool closed)
{
    const QString id = nextId(u"list"_s);
    m_lists.append({{u"id"_s, id}, {u"name"_s, name}, {u"closed"_s, closed ? u"true"_s : u"false"_s},
                    {u"idBoard"_s, boardId}, {u"pos"_s, u"16384"_s}});
    return id;
}

QString FakeTrelloBoard::addLabel(const QString &boardId, const QString &name, const QJsonValue &color)
{
    const QString id = nextId(u"label"_s);
    m_labels.append({{u"id"_s, id}, {u"idBoard"_s, boardId}, {u"name"_s, name}, {u"color"_s, color}});
    return id;
}

QString FakeTrelloBoard::addMember(const QString &boardId, const QString &fullName, const QString &username)
{
    const QString id = nextId(u"member"_s);
    m_members.append({{u"id"_s, id}, {u"idBoard"_s, boardId}, {u"fullName"_s, fullName}, {u"username"_s, username}});
    return id;
}

void FakeTrelloBoard::script(const QByteArray &method, const QRegularExpression &path, const Answer &answer, int times)
{
    m_rules.append({method, path, answer, times});
}

QStringList FakeTrelloBoard::callLines() const
{
    QStringList lines;
    for (const Call &call : m_calls)
        lines.append(QString::fromLatin1(call.method) + u' ' + call.path);
    return lines;
}

QList<QMap<QString, QString>> FakeTrelloBoard::lists(const QString &boardId) const
{
    QList<QMap<QString, QString>> result;
    for (const auto &list : m_lists) {
        if (list.value(u"idBoard"_s) == boardId)
            result.append(list);
    }
    return result;
}

QList<QMap<QString, QString>> FakeTrelloBoard::labels(const QString &boardId) const
{
    QList<QMap<QString, QString>> result;
    for (const QJsonObject &label : m_labels) {
        if (label.value(u"idBoard"_s).toString() == boardId)
            result.append({{u"id"_s, label.value(u"id"_s).toString()},
                           {u"name"_s, label.value(u"name"_s).toString()},
                           {u"color"_s, label.value(u"color"_s).toString()}});
    }
    return result;
}

Answer FakeTrelloBoard::respond(const LoopbackHttpServer::Request &request)
{
    Call call;
    call.method = request.method;
    call.rawPath = request.path();
    call.path = QString::fromUtf8(QByteArray::fromPercentEncoding(call.rawPath));
    call.query = formDecodedQuery(request.target);
    m_calls.append(call);

    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (it->method == call.method && it->path.match(call.path).hasMatch()) {
            const Answer answer = it->answer;
            if (--it->times == 0)
                m_rules.erase(it);
            return answer;
        }
    }
    if (call.query.value(u"key"_s) != m_key || call.query.value(u"token"_s) != m_token)
        return text(401, "invalid key");
    return route(call, request);
}

Answer FakeTrelloBoard::route(const Call &call, const LoopbackHttpServer::Request &request)
{
    // Segments are decoded one by one, so an encoded "/" stays inside its identifier.
    const QList<QByteArray> rawSegments = call.rawPath.split('/');
    QStringList segments;
    for (const QByteArray &segment : rawSegments)
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    const QMap<QString, QString> &query = call.query;

    if (call.method == "GET" && call.path == u"/1/members/me")
        return json(QJsonObject{{u"id"_s, u"me"_s}});
    if (call.method == "GET" && call.path == u"/1/members/me/boards")
        return json(toArray(m_boards, {}, boardJson));
    if (call.method == "GET" && segments.size() == 5 && segments[2] == u"boards") {
        const QString &boardId = segments[3];
        if (segments[4] == u"lists")
            return json(toArray(m_lists, boardId, listJson));
        if (segments[4] == u"members")
            return json(toArray(m_members, boardId, memberJson));
        if (segments[4] == u"labels") {
            QJsonArray array;
            for (const QJsonObject &label : std::as_const(m_labels)) {
                if (label.value(u"idBoard"_s).toString() == boardId)
                    array.append(label);
            }
            return json(array);
        }
    }
    if (call.method == "POST" && call.path == u"/1/labels") {
        addLabel(query[u"idBoard"_s], query[u"name"_s], query[u"color"_s]);
        return json(m_labels.last());
    }
    if (call.method == "POST" && call.path == u"/1/lists") {
        addList(query[u"idBoard"_s], query[u"name"_s]);
        return json(listJson(m_lists.last()));
    }
    if (call.method == "POST" && call.path == u"/1/cards") {
        QMap<QString, QString> card = query;
        card.remove(u"key"_s);
        card.remove(u"token"_s);
        card.insert(u"id"_s, nextId(u"card"_s));
        m_cards.append(card);
        return json(QJsonObject{{u"id"_s, card[u"id"_s]}, {u"idList"_s, card[u"idList"_s]}});
    }
    if (call.method == "POST" && segments.size() == 5 && segments[2] == u"cards" && segments[4] == u"attachments") {
        const QList<Part> parts = parseMultipart(request.header("Content-Type"), request.body);
        if (parts.isEmpty())
            return text(400, "no file");
        m_attachments.append({segments[3], query[u"setCover"_s] == u"true", parts});
        return json(QJsonObject{{u"id"_s, nextId(u"attachment"_s)}, {u"name"_s, parts.first().fileName}});
    }
    return text(404, "Cannot " + call.method + ' ' + call.rawPath);
}

QList<FakeTrelloBoard::Part> FakeTrelloBoard::parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return {};
    const QByteArray delimiter = "--" + contentType.mid(at + 9);
    QList<Part> parts;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        const qsizetype headerStart = position + delimiter.size();
        if (body.mid(headerStart, 2) == "--")
            return parts; // the closing delimiter
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", headerStart);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headerEnd);
        if (headerEnd < 0 || next < 0)
            return {};
        Part part;
        const QList<QByteArray> lines = body.mid(headerStart + 2, headerEnd - headerStart - 2).split('\n');
        for (const QByteArray &raw : lines) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith("Content-Disposition:")) {
                part.disposition = line;
                part.name = headerParameter(line, "name");
                part.fileName = headerParameter(line, "filename");
            } else if (line.startsWith("Content-Type:")) {
                part.contentType = line.mid(13).trimmed();
            }
        }
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        position = next + 2;
    }
    return {};
}

} // namespace paneo::test
