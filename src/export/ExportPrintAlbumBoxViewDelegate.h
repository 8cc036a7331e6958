#pragma once
#include <ui/controls/CustomExportBoxView.h>

/// What the export window answers to its boxes: only what every export box asks.
class ExportPrintAlbumBoxViewDelegate : public CustomExportBoxViewDelegate
{
};
