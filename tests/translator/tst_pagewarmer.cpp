#include "support/TestMain.h"

#include "translator/PageWarmer.h"

#include <QtTest>
#include <vector>

class TestPageWarmer : public QObject
{
    Q_OBJECT

private slots:
    // Pages mapped ahead while a buffer fills, and after it moves, leave every
    // byte as the filling wrote it.
    void buffersKeepWhatIsWritten()
    {
        constexpr std::size_t kSize = std::size_t(24) << 20;
        std::vector<unsigned char> first;
        std::vector<unsigned char> second;
        first.reserve(kSize / 2);
        {
            PageWarmer warmer;
            for (std::size_t i = 0; i < kSize; ++i) {
                std::vector<unsigned char>& buffer = i < kSize / 2 ? first : second;
                if (i == kSize / 2)
                    second.reserve(kSize / 2);
                buffer.push_back(static_cast<unsigned char>(i * 7 + 1));
                if (i % 4096 == 0)
                    warmer.Filled(1, {buffer.data(), buffer.capacity(), buffer.size()});
            }
        }
        QCOMPARE(first.size() + second.size(), kSize);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < kSize; ++i) {
            const unsigned char expected = static_cast<unsigned char>(i * 7 + 1);
            const unsigned char got = i < kSize / 2 ? first[i] : second[i - kSize / 2];
            wrong += got != expected;
        }
        QCOMPARE(wrong, std::size_t(0));
    }

    // Slots out of range and buffers of nothing are let be.
    void oddCallsAreHarmless()
    {
        PageWarmer warmer;
        warmer.Filled(-1, {});
        warmer.Filled(PageWarmer::kSlots, {});
        warmer.Filled(0, {});
        char small[16] = {};
        warmer.Filled(0, {small, sizeof small, 0});
        QCOMPARE(small[0], '\0');
    }
};

ZV_TEST_MAIN(TestPageWarmer)
#include "tst_pagewarmer.moc"
