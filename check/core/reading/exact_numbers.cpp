#include "check/core/reading/exact_numbers.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

#include "base/number_format.h"

namespace korav {

std::optional<mpq_class> exactNumber(std::string_view text) {
    std::optional<DecimalDigits> decimal = decimalDigits(text);
    if (!decimal) return std::nullopt;
    if (decimal->digits.empty()) return mpq_class(0);
    mpz_class digits(decimal->digits, 10), power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(decimal->exponent)));
    mpq_class value = decimal->exponent >= 0 ? mpq_class(digits * power) : mpq_class(digits, power);
    value.canonicalize();
    return decimal->negative ? mpq_class(-value) : value;
}

mpq_class exactNumber(float value) { return *exactNumber(exactRecordNumber(value)); }

long double nearestLongDouble(const mpq_class& value) {
    if (sgn(value) == 0) return 0;
    if (sgn(value) < 0) return -nearestLongDouble(-value);
    const mpz_class &num = value.get_num(), &den = value.get_den();
    // A quotient of 64 bits: num * 2^shift / den in [2^63, 2^64), rounded on its remainder.
    long shift = 64 - static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) +
                 static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    auto quotient = [&](long s, mpz_class& remainder) {
        mpz_class scaledNum = num, scaledDen = den;
        if (s >= 0) scaledNum <<= static_cast<mp_bitcnt_t>(s);
        else scaledDen <<= static_cast<mp_bitcnt_t>(-s);
        mpz_class q;
        mpz_fdiv_qr(q.get_mpz_t(), remainder.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
        return std::pair(q, scaledDen);
    };
    mpz_class remainder;
    auto [q, scaledDen] = quotient(shift, remainder);
    while (mpz_sizeinbase(q.get_mpz_t(), 2) > 64) std::tie(q, scaledDen) = quotient(--shift, remainder);
    while (mpz_sizeinbase(q.get_mpz_t(), 2) < 64) std::tie(q, scaledDen) = quotient(++shift, remainder);
    int half = cmp(mpz_class(remainder * 2), scaledDen);
    if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;
    // q < 2^64 + 1 fits an unsigned long of 64 bits, but for the carry that makes it 2^64.
    long double mantissa = mpz_sizeinbase(q.get_mpz_t(), 2) > 64 ? 0x1p64L : static_cast<long double>(mpz_get_ui(q.get_mpz_t()));
    return std::ldexp(mantissa, static_cast<int>(-shift));
}

}  // namespace korav
