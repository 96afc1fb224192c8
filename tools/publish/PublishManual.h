#ifndef PRISMORA_PUBLISH_MANUAL_H
#define PRISMORA_PUBLISH_MANUAL_H

#include "tools/common/SManualPage.h"

namespace prismora
{

//! prismora-publish's options and texts, from which its --help and its manual page are printed.
const SManualPage& getPublishManual();

} // namespace prismora

#endif
