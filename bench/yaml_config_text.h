// The configuration-like YAML text that the YAML benchmarks load and write.
#pragma once

#include <string>

namespace quillon::bench {

// About 2 MB of service settings: nested mappings, block and flow lists, comments, quoted
// and plain strings, numbers, booleans and URLs.
inline const std::string& ConfigText() {
  static const std::string text = [] {
    std::string out;
    for (int i = 0; i < 5000; ++i) {
      const std::string n = std::to_string(i);
      out += "# Service " + n + "\n";
      out += "service_" + n + ":\n";
      out += "  name: \"service-" + n + "\"\n";
      out += "  enabled: " + std::string(i % 3 ? "true" : "false") + "\n";
      out += "  port: " + std::to_string(8000 + i % 1000) + "\n";
      out += "  timeout: " + std::to_string(i % 60) + ".5\n";
      out += "  hosts:\n    - host-" + n + "a.example.com\n    - host-" + n + "b.example.com\n";
      out += "  database:\n";
      out += "    url: postgres://db" + n + ".example.com:5432/app\n";
      out += "    pool: 10  # connections\n";
      out += "    options: {ssl: true, retries: 3}\n";
      out += "  description: A plain text value describing service " + n + " in some detail\n";
      out += "  tags: [web, api, v2]\n";
      out += "  owner: 'team ''" + n + "'''\n";
      out += "\n";
    }
    return out;
  }();
  return text;
}

}  // namespace quillon::bench
