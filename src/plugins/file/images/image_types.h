// The stored choices of the image actions.
#pragma once

#include "core/base/reflection/enum_info.h"

namespace quillon {

// Declares the choices that the image actions' settings hold. The order of values matters:
// TOutputFormat indexes the format table of the images action, and TResampleFilter goes to the
// image pack as a plain number, so inserting or moving a value changes what existing numbers
// select.
QUILLON_ENUM(TInputImage, SingleImage, UseFileSet)
QUILLON_ENUM(TOutputLocation, EditInputImages, ToNewDir, ToNewFilename)
QUILLON_ENUM(TOutputFormat, ofNoChange, ofGIF, ofJPG, ofBMP, ofPNG, ofPDF, ofTIF)
QUILLON_ENUM(TImageResize, NoResize, PixelResize, PercentageResize)
QUILLON_ENUM(TResizeWhen, ResizeAlways, ResizeWhenTooBig, ResizeWhenTooSmall)
QUILLON_ENUM(TRotateType, NoRotate, Rotate90, Rotate180, Rotate270, FreeRotate, AutoRotate)
QUILLON_ENUM(TResampleFilter, rfNone, rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell, rfNearest,
             rfLinear, rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB)
QUILLON_ENUM(TJpegTransform, jptExifAuto, jptHorizFlip, jptVertFlip, jptTranspose, jptTransverse, jptRotate90,
             jptRotate180, jptRotate270)

}  // namespace quillon
