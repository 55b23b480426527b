#pragma once

#include "platform/Errors.h"

namespace qbx {

// The grid's own failures.
class ECellGridError : public EQbxError {
  using EQbxError::EQbxError;
};

}  // namespace qbx
