// The two switches that make a reference form plain text ("$(...)" or "%...%"), which the
// engine's and the expander's options carry under identities of their own.
#pragma once

#include "core/base/interface.h"

namespace quillon {

class IReferenceFormOptions : public virtual IInterface {
 public:
  virtual bool GetIgnoreDollarExpressions() const = 0;
  virtual void SetIgnoreDollarExpressions(bool value) = 0;
  virtual bool GetIgnorePercentExpressions() const = 0;
  virtual void SetIgnorePercentExpressions(bool value) = 0;
};

// Both switches off at creation.
template <class Interface>
class TReferenceFormOptions : public Interface {
 public:
  bool GetIgnoreDollarExpressions() const override { return FIgnoreDollarExpressions; }
  void SetIgnoreDollarExpressions(bool value) override { FIgnoreDollarExpressions = value; }
  bool GetIgnorePercentExpressions() const override { return FIgnorePercentExpressions; }
  void SetIgnorePercentExpressions(bool value) override { FIgnorePercentExpressions = value; }

 private:
  bool FIgnoreDollarExpressions = false;
  bool FIgnorePercentExpressions = false;
};

}  // namespace quillon
