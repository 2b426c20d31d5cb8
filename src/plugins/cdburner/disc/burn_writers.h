// The data writer and the eraser over one recorder of the recorder library. Both poll the
// library while it works on its own thread; the recorder must outlive them.
#pragma once

#include <memory>

#include "plugins/cdburner/disc/disc_writer.h"

namespace quillon {

class TBurnDrive;

std::unique_ptr<IDiscDataWriter> NewBurnDataWriter(TBurnDrive& drive);
std::unique_ptr<IDiscEraser> NewBurnEraser(TBurnDrive& drive);

}  // namespace quillon
