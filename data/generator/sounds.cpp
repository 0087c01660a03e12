/*
 * Synthesises each effect as a buffer of doubles at kRate samples per second. Silence fixes the
 * length, then the tone and noise steps add into the buffer, so sounds that overlap in time mix.
 * Normalise runs last, because the sums may exceed 1 and only the finished buffer shows its true
 * peak.
 */
#include "data/generator/sounds.h"

#include "tools/paint/paint.h"

#include <cmath>

namespace sounds {

namespace {

constexpr double kPi = 3.14159265358979;

std::vector<double> Silence(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// A bell: inharmonic partials, each decaying at its own rate.
void Bell(std::vector<double>& out, double start, double f, double gain) {
  const double partials[][3] = {{1.0, 1.0, 1.6}, {2.76, 0.5, 3.0}, {5.4, 0.25, 5.0}, {0.5, 0.3, 1.0}};
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    double v = 0;
    for (const auto& p : partials) v += p[1] * std::exp(-p[2] * t) * std::sin(2 * kPi * f * p[0] * t);
    // The gain climbs from 0 to full over the first 2.5 ms (t * 400 reaches 1), which softens the
    // onset. Adding lets a later strike ring over the tail of an earlier one.
    out[i] += gain * v * std::min(1.0, t * 400);
  }
}

// Noise through a one-pole low-pass whose cutoff follows shape(t) (0..1).
template <class Shape, class Gain>
void ShapedNoise(std::vector<double>& out, unsigned seed, Shape cutoff, Gain gain) {
  paint::Random random(seed);
  double y = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / out.size();
    const double a = cutoff(t);
    // Moves y the fraction a of the way to a new random value: a small a gives a dull rumble, an a
    // near 1 nearly raw noise. Keep a within 0..1.
    y += a * (random.Range(-1, 1) - y);
    out[i] += gain(t) * y;
  }
}

void Normalise(std::vector<double>& out, double peak) {
  // The tiny floor keeps the division below defined for an all-zero buffer.
  double m = 1e-9;
  for (double v : out) m = std::max(m, std::fabs(v));
  for (double& v : out) v *= peak / m;
}

} // namespace

std::vector<double> Chime() {
  std::vector<double> out = Silence(2.2);
  Bell(out, 0.0, 784, 1.0);
  Bell(out, 0.55, 659, 0.9);
  Normalise(out, 0.7);
  return out;
}

std::vector<double> Door() {
  std::vector<double> out = Silence(1.2);
  // The creak: a buzzing tone whose pitch wavers as the hinge turns.
  double phase = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.8 * kRate); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = 180 + 60 * std::sin(2 * kPi * 1.3 * t) + 25 * std::sin(2 * kPi * 7 * t);
    // Summing f / kRate counts cycles, so the saw stays continuous while f moves between about 95
    // and 265 Hz; f * t would distort the pitch.
    phase += f / kRate;
    const double saw = 2 * (phase - std::floor(phase)) - 1;
    out[i] += 0.35 * saw * std::sin(kPi * t / 0.8);
  }
  // The thud as it closes.
  paint::Random random(52);
  const std::size_t hit = static_cast<std::size_t>(0.85 * kRate);
  for (std::size_t i = hit; i < out.size(); ++i) {
    const double t = static_cast<double>(i - hit) / kRate;
    out[i] += std::exp(-18 * t) * (0.9 * std::sin(2 * kPi * 70 * t) + 0.3 * random.Range(-1, 1) * std::exp(-60 * t));
  }
  Normalise(out, 0.75);
  return out;
}

std::vector<double> Wind() {
  std::vector<double> out = Silence(3.5);
  // Both shapes take t as a fraction of the buffer, so the factor 3 means three flutters in 3.5
  // seconds.
  ShapedNoise(
      out, 53, [](double t) { return 0.01 + 0.05 * std::sin(kPi * t) * (0.7 + 0.3 * std::sin(2 * kPi * 3 * t)); },
      [](double t) { return std::pow(std::sin(kPi * t), 1.5); });
  Normalise(out, 0.6);
  return out;
}

std::vector<double> Tick() {
  std::vector<double> out = Silence(2.0);
  paint::Random random(54);
  for (int k = 0; k < 4; ++k) {
    // Ticks start at 0.05, 0.55, 1.05 and 1.55 s. The last ends at 1.59 s, inside the 2 s buffer;
    // the inner loop has no bounds check of its own.
    const std::size_t first = static_cast<std::size_t>((0.05 + 0.5 * k) * kRate);
    const double f = k % 2 ? 1900 : 2300;
    for (std::size_t i = first; i < first + static_cast<std::size_t>(0.04 * kRate); ++i) {
      const double t = static_cast<double>(i - first) / kRate;
      out[i] += std::exp(-160 * t) * (std::sin(2 * kPi * f * t) + 0.5 * random.Range(-1, 1));
    }
  }
  Normalise(out, 0.6);
  return out;
}

std::vector<double> Waves() {
  std::vector<double> out = Silence(4.0);
  // The squared sine peaks at t = 0.25 and 0.75, giving swells near 1 s and 3 s that are both
  // louder and brighter.
  ShapedNoise(
      out, 55, [](double t) { return 0.04 + 0.12 * std::pow(std::sin(kPi * 2 * t), 2); },
      [](double t) { return std::sin(kPi * t) * (0.4 + 0.6 * std::pow(std::sin(kPi * 2 * t), 2)); });
  Normalise(out, 0.55);
  return out;
}

} // namespace sounds
