#pragma once

class FVSpreadRenderer;
struct FVError;

/// Receives the reports of the renderers and of the export driver. Declared here, implemented
/// by the export window and the cloud-proofing panel. Reports arrive on the thread that renders
/// (a worker of the export run), never hopped to the main thread here.
class FVSpreadRendererDelegate
{
public:
    virtual ~FVSpreadRendererDelegate() = default;

    /// Once at the end of each rendered spread, whether or not its files could be written.
    virtual void imageRenderingFinished(FVSpreadRenderer *renderer) = 0;
    /// Once when an export run ends (the driver's report; renderers never send it).
    virtual void finishExporting() = 0;

    /// An output file was not written (full disk, failed write, failed tagging, nothing to
    /// render). The default ignores it, as a delegate that does not answer the report.
    virtual void renderFailed(FVSpreadRenderer *renderer, const FVError &error)
    {
        (void)renderer;
        (void)error;
    }
    /// Progress of the lab package steps and of copying the originals, in percent.
    virtual void packagingProgressDidChange(double progress) { (void)progress; }
    virtual void copyingImagesProgressDidChange(double progress) { (void)progress; }
};
