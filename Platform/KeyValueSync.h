#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>

namespace paneo::platform {

// Keeps a chosen set of settings in agreement with the user's other machines.
class KeyValueSync : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Carries these keys from now on: values handed to localValueChanged()
    // go out, values changed elsewhere arrive through remoteValuesChanged().
    virtual void monitor(const QStringList &keys) = 0;

    // Brings the given keys into agreement now. `localValues` holds this
    // machine's value of each key; a value kept elsewhere wins and is
    // reported through remoteValuesChanged(), the others go out.
    virtual void sync(const QJsonObject &localValues) = 0;

    virtual void localValueChanged(const QString &key, const QJsonValue &value) = 0;

    // What keeps values from going through, as a sentence for the user;
    // empty while they do. A local value that could not go out is kept and
    // goes out once they do again.
    QString problem() const { return m_problem; }

Q_SIGNALS:
    void remoteValuesChanged(const QJsonObject &values);
    // Sent once when a problem starts or changes, and once when it ends (empty).
    void problemChanged(const QString &problem);

protected:
    void setProblem(const QString &problem)
    {
        if (problem == m_problem)
            return;
        m_problem = problem;
        Q_EMIT problemChanged(problem);
    }

private:
    QString m_problem;
};

} // namespace paneo::platform
