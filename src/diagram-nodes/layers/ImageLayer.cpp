/*
 * Keeps, saves, loads and records the picture of an image node. Setters notify, store the value
 * and notify again, while initialising, copying and reading assign the fields directly. The image,
 * its table position and the predefined flag belong together, so setting an image works out the
 * other two anew. A value equal to its virtual default is left out when saving, so a layer has to
 * hold its defaults before it is read.
 */
#include "diagram-nodes/layers/ImageLayer.h"

#include <cmath>
#include <stdexcept>

#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "model/utils/DataConvert.h"
#include "platform/Base64.h"
#include "platform/Checked.h"
#include "platform/NumberText.h"

namespace Tarnwell::Layers {

using Environments::ImageTable;

namespace {

// Gives 1 for 1.5 and 0 for -0.2. NaN fails both comparisons and comes back unchanged, which
// leaves it for IsFinite to report.
double ClampUnit(double v) {
    if (v > 1) return 1;
    if (v <= 0) return 0;  // negative zero too
    return v;  // NaN stays
}

bool SamePoint(const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

std::shared_ptr<const ImageTable> ImageLayer::GetImageTable() const { return ImageTable::Empty(); }

Point ImageLayer::DefaultImageScale() const {
    // The widened value is about 0.699999988, so under the exact SamePoint test a scale of 0.7 in
    // double precision differs from this default and is written out.
    constexpr double scale = static_cast<double>(0.7f);
    return {scale, scale};
}

ImageRef ImageLayer::TableImage(const std::shared_ptr<const ImageTable>& table, std::int64_t position) {
    static const std::vector<std::optional<Image>> none;
    const auto& images = table ? table->Images() : none;
    const auto& entry = images[Checked::Index(position, images.size())];
    if (!entry) return nullptr;
    // Points at the entry but shares ownership of the whole table. The image is not copied, so
    // ComputeIndex can find it by address.
    return ImageRef(table, &*entry);
}

// Looks the image up by address, not by content: a custom image with the same bytes as a table
// entry still gets -1. With no image the index is -1 too, yet the layer counts as predefined, so
// -1 alone does not mean a custom image.
void ImageLayer::ComputeIndex() {
    imageIndex_ = -1;
    const auto table = GetImageTable();
    const std::int32_t count = table ? table->Count() : 0;
    if (image_ && table) {
        const auto& images = table->Images();
        for (std::size_t i = 0; i < images.size(); ++i)
            if (images[i] && &*images[i] == image_.get()) {
                imageIndex_ = static_cast<std::int32_t>(i);
                break;
            }
    }
    predefined_ = !image_ || (count > 0 && imageIndex_ >= 0);
}

void ImageLayer::SetImage(const ImageRef& value) {
    if (SameObject(image_, value)) return;
    OnImageLayerChanging(ImageLayerMember::Image);
    image_ = value;
    // Done before the changed notification, so that listeners reading ImageIndex or IsPredefined
    // see values for the new image.
    ComputeIndex();
    OnImageLayerChanged(ImageLayerMember::Image);
}

void ImageLayer::SetImageName(const ImageName& value) {
    if (imageName_ == value) return;
    OnImageLayerChanging(ImageLayerMember::ImageName);
    imageName_ = value;
    OnImageLayerChanged(ImageLayerMember::ImageName);
}

void ImageLayer::SetImageScaled(const bool& value) {
    if (imageScaled_ == value) return;
    OnImageLayerChanging(ImageLayerMember::IsImageScaled);
    imageScaled_ = value;
    OnImageLayerChanged(ImageLayerMember::IsImageScaled);
}

void ImageLayer::SetImageScale(const Point& value) {
    if (SamePoint(imageScale_, value)) return;
    OnImageLayerChanging(ImageLayerMember::ImageScale);
    imageScale_ = {ClampUnit(value.X), ClampUnit(value.Y)};
    OnImageLayerChanged(ImageLayerMember::ImageScale);
}

void ImageLayer::OnImageLayerChanging(ImageLayerMember member) {
    NotifyChanging<ImageLayerLogging>(*this, changing_, member);
}

void ImageLayer::OnImageLayerChanged(ImageLayerMember member) {
    NotifyChanged<ImageLayerLogging>(*this, changed_, member);
}

void ImageLayer::UnsafeInitContents() {
    image_ = DefaultImage();
    imageName_ = DefaultImageName();
    ComputeIndex();
    imageScaled_ = IsDefaultImageScaled();
    imageScale_ = DefaultImageScale();
}

void ImageLayer::UnsafeCopyContents(const ILayer& source) {
    const auto& s = static_cast<const ImageLayer&>(source);
    image_ = s.image_;
    imageName_ = s.imageName_;
    // A position has meaning only within one table, so it is copied when both layers use the same
    // table object and looked up afresh otherwise.
    if (GetImageTable() == s.GetImageTable()) {
        imageIndex_ = s.imageIndex_;
        predefined_ = s.predefined_;
    } else {
        ComputeIndex();
    }
    imageScaled_ = s.imageScaled_;
    imageScale_ = s.imageScale_;
}

void ImageLayer::WriteContents(XmlWriter& writer) {
    const bool imageDiffers = !SameObject(image_, DefaultImage());
    const bool scaledDiffers = imageScaled_ != IsDefaultImageScaled();
    const bool scaleDiffers = !SamePoint(imageScale_, DefaultImageScale());
    if (!(imageDiffers || scaledDiffers || scaleDiffers)) return;
    writer.WriteStartElement("picture");
    if (imageDiffers) {
        // An absent image needs its own element because a derived class may have a default image,
        // which would come back on loading if nothing were written.
        if (!image_) {
            writer.WriteStartElement("no-image");
            writer.WriteEndElement();
        } else if (imageIndex_ >= 0) {
            writer.WriteStartElement("ref-image");
            // Stored counting from 1: index 0 is written as 1, and ReadRefImageElement subtracts 1
            // again. The name is left out because reading takes it from the table.
            writer.WriteAttributeString("list-id", NumberText::ToString(static_cast<std::int64_t>(imageIndex_) + 1));
            writer.WriteEndElement();
        } else {
            writer.WriteStartElement("image");
            writer.WriteAttributeString("name", imageName_.value_or(std::string()));
            writer.WriteString(Base64::Encode(image_->Bytes));
            writer.WriteEndElement();
        }
    }
    if (scaledDiffers) writer.WriteElementString("scaled", LayerXml::FromBoolean(imageScaled_));
    if (scaleDiffers)
        writer.WriteElementString("scale", Utils::DataConvert::ToString(Utils::PointD{imageScale_.X, imageScale_.Y}));
    writer.WriteEndElement();
}

void ImageLayer::ReadImageElement(PullReader& reader) {
    imageName_ = reader.GetAttribute("name");
    const std::string text = LayerXml::ReadText(reader);
    // Decoding makes a new object, so ComputeIndex finds no table entry at its address and the
    // image counts as custom. Empty text gives no image, which counts as predefined.
    image_ = text.empty() ? nullptr : Own(Image{Base64::Decode(text)});
    ComputeIndex();
}

void ImageLayer::ReadRefImageElement(PullReader& reader) {
    const std::optional<std::string> id = reader.GetAttribute("list-id");
    if (!id) throw std::invalid_argument("Value cannot be null. (Parameter 'list-id')");
    const std::int64_t position = static_cast<std::int64_t>(NumberText::ToInt32(*id)) - 1;
    const auto table = GetImageTable();
    // Looked up before any field changes: a null table, or a list-id of 0 giving position -1,
    // throws here and leaves the layer as it was. Below this line the table is not null, and Names
    // needs an entry at the same position.
    ImageRef image = TableImage(table, position);
    image_ = std::move(image);
    imageName_ = table->Names()[static_cast<std::size_t>(position)];
    imageIndex_ = static_cast<std::int32_t>(position);
    predefined_ = true;
}

bool ImageLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("picture")) return false;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        // The three forms of the image share slot 0 because they are alternatives for one value.
        if (slots.Take(r, "image", 0)) {
            ReadImageElement(r);
        } else if (slots.Take(r, "ref-image", 0)) {
            ReadRefImageElement(r);
        } else if (slots.Take(r, "no-image", 0)) {
            image_ = nullptr;
            imageName_ = std::nullopt;
        } else if (slots.Take(r, "scaled", 1)) {
            imageScaled_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
        } else if (slots.Take(r, "scale", 2)) {
            const Utils::PointD p = Utils::DataConvert::ToPointD(LayerXml::ReadText(r));
            imageScale_ = {p.X, p.Y};
        }
    });
    return true;
}

void ImageLayerLogging::Record(ImageLayerMember member, bool completing) {
    if (!ShouldRecord()) return;
    auto& layer = static_cast<ImageLayer&>(GetLayer());
    static const PropertyRecord<ImageLayer, ImageRef>::Kind image{0, "ImageChanging", &ImageLayer::SetImage,
                                                                 RecordMerging::CompletingHalf,
                                                                 RecordEmptiness::SameObject};
    static const PropertyRecord<ImageLayer, ImageName>::Kind name{1, "ImageNameChanging", &ImageLayer::SetImageName,
                                                                 RecordMerging::CompletingHalf,
                                                                 RecordEmptiness::SameObject};
    static const PropertyRecord<ImageLayer, bool>::Kind scaled{3, "ImageScaledChanging", &ImageLayer::SetImageScaled};
    static const PropertyRecord<ImageLayer, Point>::Kind scale{4, "ImageScaleChanging", &ImageLayer::SetImageScale};
    switch (member) {
        case ImageLayerMember::Image:
            // The group opens before the record of the first half and closes after that of the
            // second, so whatever is announced between them falls inside it.
            if (!completing) Announce(std::make_shared<Actions::OpenAction>("Changing the image"));
            Announce(MakeRecord(layer, *this, image, layer.GetImage(), completing));
            if (completing) Announce(std::make_shared<Actions::CloseAction>());
            return;
        case ImageLayerMember::ImageName:
            Announce(MakeRecord(layer, *this, name, layer.GetImageName(), completing));
            return;
        case ImageLayerMember::ImageItem: return;  // no property of its own
        case ImageLayerMember::IsImageScaled:
            Announce(MakeRecord(layer, *this, scaled, layer.IsImageScaled(), completing));
            return;
        case ImageLayerMember::ImageScale:
            Announce(MakeRecord(layer, *this, scale, layer.GetImageScale(), completing));
            return;
    }
    FailMember("Invalid image layer member: ", static_cast<int>(member));
}

// The setter turns infinities into 0 or 1 but lets NaN through, so the scale still needs this
// test.
bool ImageLayer::IsFinite() const { return std::isfinite(imageScale_.X) && std::isfinite(imageScale_.Y); }

}  // namespace Tarnwell::Layers
