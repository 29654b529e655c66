// Times how long the window under a spot of the screen takes to paint it again once another
// window has uncovered it, on an X server without a compositor (Xvfb):
//
//     repaint-probe X Y WIDTH HEIGHT
//
// Over and over, maps a small window of a colour of its own over the spot (in screen
// coordinates), unmaps it, and looks at the spot until none of that colour is left: a window
// without a background of its own is painted only by its program, so a program whose event
// loop is held up leaves the colour there until it answers. Prints a line a round,
// "UNMAPPED MILLISECONDS", the first in CLOCK_MONOTONIC seconds (Python's time.monotonic()),
// until it is ended by a signal.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <time.h>

namespace {

using namespace std::chrono_literals;

// A colour that the window under the spot never paints.
constexpr unsigned long red = 0xFE, green = 0x01, blue = 0xFD;
// Between rounds, so that the probe costs the program under it little.
constexpr auto betweenRounds = 10ms;
// Between looks at the spot: the resolution of the figures.
constexpr auto look = 500us;
// A round gives up after this: the program is taken to be gone.
constexpr double giveUpSeconds = 60;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The pixel value of the colour in a true-colour visual.
unsigned long pixelOf(const Visual& visual) {
    const auto place = [](unsigned long value, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return (value & mask) << shift;
    };
    return place(red, visual.red_mask) | place(green, visual.green_mask) |
           place(blue, visual.blue_mask);
}

class Probe {
public:
    Probe(Display* display, int x, int y, unsigned width, unsigned height)
        : display_(display)
        , root_(DefaultRootWindow(display))
        , x_(x)
        , y_(y)
        , width_(width)
        , height_(height)
        , pixel_(pixelOf(*DefaultVisual(display, DefaultScreen(display)))) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = pixel_;
        cover_ = XCreateWindow(display, root_, x, y, width, height, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    }

    // One round: the spot covered, then uncovered; gives the seconds until it was painted
    // again, or a negative number when the cover never showed.
    double round() {
        XMapRaised(display_, cover_);
        XSync(display_, False);
        const double mapped = monotonicSeconds();
        while (coveredShare() < 0.95) {
            if (monotonicSeconds() - mapped > giveUpSeconds)
                return -1;
            std::this_thread::sleep_for(look);
        }
        XUnmapWindow(display_, cover_);
        XSync(display_, False);
        unmapped_ = monotonicSeconds();
        while (coveredShare() > 0.05 && monotonicSeconds() - unmapped_ < giveUpSeconds)
            std::this_thread::sleep_for(look);
        return monotonicSeconds() - unmapped_;
    }

    double unmapped() const { return unmapped_; }

private:
    // The share of the spot's pixels in the cover's colour.
    double coveredShare() {
        XImage* image = XGetImage(display_, root_, x_, y_, width_, height_, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        unsigned long covered = 0;
        for (unsigned row = 0; row < height_; ++row) {
            for (unsigned column = 0; column < width_; ++column)
                covered +=
                    XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) == pixel_;
        }
        XDestroyImage(image);
        return static_cast<double>(covered) / (width_ * height_);
    }

    Display* display_;
    Window root_;
    Window cover_;
    int x_, y_;
    unsigned width_, height_;
    unsigned long pixel_;
    double unmapped_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: repaint-probe X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "repaint-probe: cannot open the display\n");
        return 1;
    }
    Probe probe(display, std::atoi(argv[1]), std::atoi(argv[2]),
                static_cast<unsigned>(std::atoi(argv[3])),
                static_cast<unsigned>(std::atoi(argv[4])));
    for (;;) {
        const double seconds = probe.round();
        if (seconds < 0) {
            std::fprintf(stderr, "repaint-probe: the cover never showed\n");
            return 1;
        }
        std::printf("%.6f %.3f\n", probe.unmapped(), seconds * 1000);
        std::fflush(stdout);
        std::this_thread::sleep_for(betweenRounds);
    }
}
