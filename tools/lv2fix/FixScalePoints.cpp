// Rewrites the scale points of an LV2 bundle's dsp.ttl in the parameters' own units.
//
// JUCE 7.0.5 writes each parameter's lv2:minimum/maximum in plain units but its scale-point
// values normalised to 0 … 1, so LV2 hosts label choices wrongly ("8 bars" for the first
// division). Each scale point becomes minimum + value × (maximum − minimum), rounded to the
// nearest whole step, which is what the plug-in reads back.
//
//   gyrel_lv2fix BUNDLE_DIR
#include <cmath>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gyrel_lv2fix BUNDLE_DIR\n";
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/dsp.ttl";
    std::ifstream in(path);
    if (!in)
    {
        std::cerr << "cannot read " << path << "\n";
        return 1;
    }

    const std::regex minimum(R"(^\s*lv2:minimum\s+(\S+)\s*;?\s*$)");
    const std::regex maximum(R"(^\s*lv2:maximum\s+([-0-9.eE+]+).*$)");
    const std::regex value(R"(^(\s*rdf:value\s+)([-0-9.eE+]+)(\s*;\s*)$)");

    std::ostringstream out;
    std::string line;
    double lo = 0.0, hi = 1.0;
    int rewritten = 0;
    while (std::getline(in, line))
    {
        std::smatch m;
        if (std::regex_match(line, m, minimum))
            lo = std::stod(m[1]);
        else if (std::regex_match(line, m, maximum))
            hi = std::stod(m[1]);
        else if (std::regex_match(line, m, value))
        {
            const double plain = std::round(lo + std::stod(m[2]) * (hi - lo));
            std::ostringstream v;
            v << plain;
            line = m[1].str() + v.str() + m[3].str();
            ++rewritten;
        }
        out << line << '\n';
    }
    in.close();

    std::ofstream(path, std::ios::trunc) << out.str();
    std::cout << "rewrote " << rewritten << " scale points in " << path << "\n";
    return 0;
}
