#pragma once

#include "LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QString>

namespace paneo::test {

// A stateful fake of the feedback board's REST interface (version 1) on
// loopback: it checks key and token, form-decodes the query, parses
// multipart uploads, keeps boards, lists, labels, members, cards and
// attachments, and answers with scripted failures where told.
class FakeTrelloBoard : public QObject
{
    Q_OBJECT

public:
    // One request as the board understood it.
    struct Call {
        QByteArray method;
        QString path;                    // percent-decoded
        QByteArray rawPath;              // as sent
        QMap<QString, QString> query;    // form-decoded
    };

    struct Part {
        QByteArray disposition; // the Content-Disposition line as sent
        QString name;
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };

    struct Attachment {
        QString cardId;
        bool setCover = false;
        QList<Part> parts;
    };

    FakeTrelloBoard(QString key, QString token, QObject *parent = nullptr);

    // http://127.0.0.1:<port>
    QUrl url() const;
    LoopbackHttpServer &server() { return m_server; }

    // State. Identifiers are made by the board unless given.
    QString addBoard(const QString &name, bool closed = false);
    QString addList(const QString &boardId, const QString &name, bool closed = false);
    // color: a JSON value, so a label without a colour (null) can be made.
    QString addLabel(const QString &boardId, const QString &name, const QJsonValue &color);
    QString addMember(const QString &boardId, const QString &fullName, const QString &username);

    // The next `times` requests whose method and decoded path match get this answer.
    void script(const QByteArray &method, const QRegularExpression &path, const LoopbackHttpServer::Answer &answer,
                int times = 1);

    const QList<Call> &calls() const { return m_calls; }
    // "GET /1/members/me/boards", ... in arrival order.
    QStringList callLines() const;
    const QList<QMap<QString, QString>> &cards() const { return m_cards; }
    QList<QMap<QString, QString>> lists(const QString &boardId) const;
    QList<QMap<QString, QString>> labels(const QString &boardId) const;
    const QList<Attachment> &attachments() const { return m_attachments; }

    static QList<Part> parseMultipart(const QByteArray &contentType, const QByteArray &body);

private:
    LoopbackHttpServer::Answer respond(const LoopbackHttpServer::Request &request);
    LoopbackHttpServer::Answer route(const Call &call, const LoopbackHttpServer::Request &request);
    QString nextId(const QString &prefix);

    struct Rule {
        QByteArray method;
        QRegularExpression path;
        LoopbackHttpServer::Answer answer;
        int times = 1;
    };

    LoopbackHttpServer m_server;
    QString m_key;
    QString m_token;
    int m_lastId = 0;
    QList<Rule> m_rules;
    QList<Call> m_calls;
    QList<QMap<QString, QString>> m_boards;
    QList<QMap<QString, QString>> m_lists;
    QList<QJsonObject> m_labels;
    QList<QMap<QString, QString>> m_members;
    QList<QMap<QString, QString>> m_cards;
    QList<Attachment> m_attachments;
};

} // namespace paneo::test
