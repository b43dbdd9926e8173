#include "pages/home/HomeVariables.h"

namespace HomeVariables {

const VariableDescriptor SystemGroup[] = {
    {"1.3.6.1.2.1.1.1", "System Description", kSyntaxDisplayString, kAccessReadOnly},
    {"1.3.6.1.2.1.1.2", "System Object ID", kSyntaxObjectId, kAccessReadOnly},
    {"1.3.6.1.2.1.1.3", "System Uptime", kSyntaxTimeTicks, kAccessReadOnly},
    {"1.3.6.1.2.1.1.4", "System Contact", kSyntaxDisplayString, kAccessReadWrite},
    {"1.3.6.1.2.1.1.5", "System Name", kSyntaxDisplayString, kAccessReadWrite},
    {"1.3.6.1.2.1.1.6", "System Location", kSyntaxDisplayString, kAccessReadWrite},
    {nullptr, nullptr, 0, 0},
};

} // namespace HomeVariables
