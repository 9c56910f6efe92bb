/*
 * Builds the negotiation menu with its window placed at 32, 32.
 */
#include "interface/windows/NegotiationMenu.h"

namespace interface {

NegotiationMenu::NegotiationMenu() {
  x = 32;
  y = 32;
}

}  // namespace interface
