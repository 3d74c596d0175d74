// Command-line front end of the VST3 test host.
//
//   veyrun_test_host info [--bundle PATH]
//       lists the plug-in's parameters with their default texts
//   veyrun_test_host render --out OUT.wav [--in IN.wav] [--seconds S] [--rate HZ]
//                           [--tempo BPM] [--stopped] [--mono] [--set "Name=text"]...
//       renders a file (or, without --in, a built-in test signal) through the plug-in
#include "VST3TestHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
// Defaults give eight seconds of stereo at 48 kHz and 120 BPM with the transport playing, through
// the bundle VST3TestHost::builtBundle() names. An empty in or out File means the option was not
// given.
struct Options
{
    juce::String command;
    juce::File bundle = VST3TestHost::builtBundle();
    juce::File in, out;
    double seconds = 8.0, sampleRate = 48000.0, tempo = 120.0;
    bool stopped = false, mono = false;
    juce::StringArray settings;
};

// args[0] is the command, which main has already checked. next() advances i, so an option's value
// is used up and never read as an option itself. --set may repeat and collects each setting, while
// other options keep their last value. An unknown option throws, and main turns that into exit
// code 1.
Options parse(const juce::StringArray& args)
{
    Options options;
    options.command = args[0];
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&] { return args[++i]; };
        if (arg == "--bundle")
            options.bundle = juce::File(next());
        else if (arg == "--in")
            options.in = juce::File::getCurrentWorkingDirectory().getChildFile(next());
        else if (arg == "--out")
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile(next());
        else if (arg == "--seconds")
            options.seconds = next().getDoubleValue();
        else if (arg == "--rate")
            options.sampleRate = next().getDoubleValue();
        else if (arg == "--tempo")
            options.tempo = next().getDoubleValue();
        else if (arg == "--stopped")
            options.stopped = true;
        else if (arg == "--mono")
            options.mono = true;
        else if (arg == "--set")
            options.settings.add(next());
        else
            throw std::runtime_error("unknown option " + arg.toStdString());
    }
    return options;
}

// Parameters are listed by index as index, name cut to 64 characters and value text, separated by
// tabs. Nothing has been set yet, so the texts are those the plug-in starts with.
int printInfo(VST3TestHost& host)
{
    auto& plugin = host.plugin();
    std::cout << plugin.getName() << "\n";
    for (auto* parameter : plugin.getParameters())
        std::cout << parameter->getParameterIndex() << "\t" << parameter->getName(64) << "\t"
                  << parameter->getCurrentValueAsText() << "\n";
    return 0;
}

// A plucked chord of decaying sawtooth notes, one every half second: easy to follow around
// the stereo field.
juce::AudioBuffer<float> makeTestSignal(int numChannels, double sampleRate, double seconds)
{
    // At 48 kHz for 8 seconds this is 384000 samples, and every channel gets the same sample.
    const int length = static_cast<int>(sampleRate * seconds);
    juce::AudioBuffer<float> signal(numChannels, length);
    const double frequencies[] = {110.0, 164.8, 220.0, 277.2};
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double noteTime = std::fmod(t, 0.5);
        const double envelope = std::exp(-6.0 * noteTime);
        // The note index t / 0.5 steps every half second and cycles through the four frequencies.
        // At t = 1.2 s it is 2, so 220 Hz, with noteTime 0.2 and envelope exp(-1.2), about 0.30.
        const double f = frequencies[static_cast<int>(t / 0.5) % 4];
        // The phase restarts at each note, giving a ramp from -1 to 1 that the 0.4 factor keeps
        // within plus or minus 0.4.
        const double saw = 2.0 * std::fmod(noteTime * f, 1.0) - 1.0;
        for (int channel = 0; channel < numChannels; ++channel)
            signal.setSample(channel, i, static_cast<float>(0.4 * envelope * saw));
    }
    return signal;
}

juce::AudioBuffer<float> readInput(const Options& options, int numChannels)
{
    if (options.in == juce::File())
        return makeTestSignal(numChannels, options.sampleRate, options.seconds);

    juce::AudioFormatManager formatManager;
    formatManager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formatManager.createReaderFor(options.in));
    if (reader == nullptr)
        throw std::runtime_error("cannot read " + options.in.getFullPathName().toStdString());
    // The buffer's channel count comes from the layout, not the file, and the file's own sample
    // rate is not used. With a mono layout only the file's left channel is read.
    juce::AudioBuffer<float> signal(numChannels, static_cast<int>(reader->lengthInSamples));
    reader->read(&signal, 0, signal.getNumSamples(), 0, true, numChannels > 1);
    return signal;
}

void applySettings(VST3TestHost& host, const juce::StringArray& settings)
{
    for (const auto& setting : settings)
    {
        // The split is at the first '=', so the text may itself contain '='. Both halves are
        // trimmed, and getValueForText turns the text into the parameter's normalised value.
        const auto name = setting.upToFirstOccurrenceOf("=", false, false).trim();
        const auto text = setting.fromFirstOccurrenceOf("=", false, false).trim();
        auto* parameter = host.parameter(name);
        if (parameter == nullptr)
            throw std::runtime_error("no parameter named " + name.toStdString());
        parameter->setValueNotifyingHost(parameter->getValueForText(text));
    }
}

int render(VST3TestHost& host, const Options& options)
{
    if (options.out == juce::File())
        throw std::runtime_error("render needs --out");

    const auto set = options.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (!host.setLayout(set, set))
        throw std::runtime_error("the plug-in refused the layout");

    const int blockSize = 512;
    host.playHead().bpm = options.tempo;
    host.playHead().playing = !options.stopped;
    host.prepare(options.sampleRate, blockSize);
    applySettings(host, options.settings);

    auto signal = readInput(options, set.size());
    // Each block is a view onto signal's own channel data starting at start, so process()
    // overwrites the input in place and signal ends up holding the output. For example, 1000
    // samples go as blocks of 512 and 488.
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block(signal.getArrayOfWritePointers(), signal.getNumChannels(),
                                       start, length);
        host.process(block);
    }

    // createOutputStream appends to an existing file, so the old one is deleted first. The writer
    // takes over the released stream and writes 24-bit WAV at the render rate.
    options.out.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(options.out.createOutputStream().release(), options.sampleRate,
                            static_cast<unsigned int>(signal.getNumChannels()), 24, {}, 0));
    if (writer == nullptr)
        throw std::runtime_error("cannot write " + options.out.getFullPathName().toStdString());
    writer->writeFromAudioSampleBuffer(signal, 0, signal.getNumSamples());
    std::cout << "wrote " << options.out.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);
    // Exit codes are 2 for a missing or unknown command, 1 for any exception from parsing, loading
    // or rendering, and otherwise the command's own result.
    if (args.isEmpty() || (args[0] != "info" && args[0] != "render"))
    {
        std::cerr << "usage: veyrun_test_host info|render [options]\n";
        return 2;
    }

    try
    {
        const auto options = parse(args);
        VST3TestHost host(options.bundle);
        return options.command == "info" ? printInfo(host) : render(host, options);
    }
    catch (const std::exception& e)
    {
        std::cerr << "veyrun_test_host: " << e.what() << "\n";
        return 1;
    }
}
