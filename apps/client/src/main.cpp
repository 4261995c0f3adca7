#include <cstdio>

#include "banner.hpp"

int main() {
  std::fputs(ferrow::app::banner_text().c_str(), stdout);
  return 0;
}
