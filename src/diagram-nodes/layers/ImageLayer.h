#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "model/environments/ImageTable.h"
#include "model/geometry/Point.h"

namespace Tarnwell::Layers {

// GCC 12 reports a scoped enumerator that shares a name with a type as shadowing it, though
// the enumerator is reached only through its enumeration.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ImageLayerMember : std::int32_t { Image = 0, ImageName = 1, ImageItem = 2, IsImageScaled = 3, ImageScale = 4 };
#pragma GCC diagnostic pop

class ImageLayer;
using ImageLayerEventArgs = LayerMemberEventArgs<ImageLayer, ImageLayerMember>;
using ImageLayerListener = Events::Handler<ImageLayerEventArgs>;
using ImageName = std::optional<std::string>;
using Point = Diagrams::Geometric::Point;

// An image change is one named group in the log: "Changing the image".
class ImageLayerLogging : public LayerLogging {
public:
    explicit ImageLayerLogging(ImageLayer& layer);
    void LogChanging(ImageLayerMember member) { Record(member, false); }
    void LogChange(ImageLayerMember member) { Record(member, true); }

private:
    void Record(ImageLayerMember member, bool completing);
};

// The picture of an image node: one of the layer class's predefined images (stored by its
// position in the table) or a custom image (stored as Base64), its name, and its scaling.
class ImageLayer : public Layer {
public:
    ImageLayer() = default;

    const ImageRef& GetImage() const { return image_; }
    void SetImage(const ImageRef& value);
    const ImageName& GetImageName() const { return imageName_; }
    void SetImageName(const ImageName& value);
    bool IsImageScaled() const { return imageScaled_; }
    void SetImageScaled(const bool& value);
    const Point& GetImageScale() const { return imageScale_; }
    // Each coordinate is kept in 0..1: above 1 becomes 1, negative (and -0) becomes 0.
    void SetImageScale(const Point& value);
    // The position of the image in the table, -1 when it is not there.
    std::int32_t ImageIndex() const { return imageIndex_; }
    // No image, or one of the table's.
    bool IsPredefined() const { return predefined_; }

    Events::Multicast<ImageLayerEventArgs>& ImageLayerChanging() { return changing_; }
    Events::Multicast<ImageLayerEventArgs>& ImageLayerChanged() { return changed_; }

    // The predefined pictures; the base class has one shared empty table.
    virtual std::shared_ptr<const Environments::ImageTable> GetImageTable() const;
    virtual ImageRef DefaultImage() const { return nullptr; }
    virtual ImageName DefaultImageName() const { return std::nullopt; }
    virtual bool IsDefaultImageScaled() const { return true; }
    // 0.7 in single precision, widened.
    virtual Point DefaultImageScale() const;

    // The table's image at a position, as an object that keeps the table alive; none when the
    // table holds no image there. std::out_of_range outside the table.
    static ImageRef TableImage(const std::shared_ptr<const Environments::ImageTable>& table, std::int64_t position);

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool ReadInnerContents(PullReader& reader) override;
    bool IsFinite() const override;
    void WriteContents(XmlWriter& writer) override;

protected:
    virtual void OnImageLayerChanging(ImageLayerMember member);
    virtual void OnImageLayerChanged(ImageLayerMember member);
    LayerLogging& OwnLogging() override { return logging_; }

private:
    void ComputeIndex();
    void ReadImageElement(PullReader& reader);
    void ReadRefImageElement(PullReader& reader);

    ImageRef image_;
    ImageName imageName_;
    std::int32_t imageIndex_ = -1;
    bool predefined_ = true;
    bool imageScaled_ = true;
    Point imageScale_;
    Events::Multicast<ImageLayerEventArgs> changing_, changed_;
    ImageLayerLogging logging_{*this};
};

inline ImageLayerLogging::ImageLayerLogging(ImageLayer& layer) : LayerLogging(layer) {}

class ImageLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<ImageLayer>(); }
};

}  // namespace Tarnwell::Layers
