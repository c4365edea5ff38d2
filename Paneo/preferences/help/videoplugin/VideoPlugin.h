#pragma once

#include "help/VideoBackend.h"

#include <QObject>

namespace paneo {

class VideoPlugin : public QObject, public VideoBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PaneoVideoBackend_iid)
    Q_INTERFACES(paneo::VideoBackend)

public:
    VideoSurface *createSurface(QWidget *parent, VideoSurface::Callbacks callbacks) override;
};

} // namespace paneo
