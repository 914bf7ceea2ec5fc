#pragma once

#include "files/batch_rename.h"

// Batch events that show nothing: for runs whose effects the test reads from the folder.
class SilentView : public quillory::BatchEvents
{
};
